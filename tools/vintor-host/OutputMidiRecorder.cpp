/*
 * Collects the plug-in's output MIDI, with sample positions counted from the start of the render,
 * and writes it either as tab-separated hex lines or as a one-track standard MIDI file. The MIDI
 * track is built in memory first so that its length can precede it, then written through
 * OutputFile, which throws when any write fails. Time is ticks at the given tempo when the tempo
 * meta event and every delta time fit, otherwise SMPTE ticks at a fixed rate.
 */
#include "OutputMidiRecorder.h"
#include "OutputFile.h"
#include "StandardMidiFileWriting.h"
#include "UsageError.h"

#include <cmath>

namespace orbo::vintor::host
{
    namespace
    {
        using standard_midi_file::writeBytes;
        using standard_midi_file::writeVariableLength;

        constexpr int ticksPerQuarterNote = 960;
        constexpr double longestDeltaTime = 0x0fffffff;
        constexpr double longestTempo = 0xffffff;  // microseconds per quarter note
        constexpr double smpteTicksPerSecond = 1000.0;
        // 25 frames of 40 ticks are 1000 ticks a second, the rate that smpteTicksPerSecond
        // assumes.
        constexpr juce::uint8 smpteTimeFormat[] { 256 - 25, 40 };  // minus 25 frames a second, 40 ticks a frame
    }

    void OutputMidiRecorder::record (juce::int64 blockStart, const juce::MidiBuffer& buffer)
    {
        for (const auto metadata : buffer)
            events.push_back (metadata.getMessage().withTimeStamp ((double) (blockStart + metadata.samplePosition)));
    }

    void OutputMidiRecorder::writeEvents (const juce::File& file) const
    {
        OutputFile output (file);

        for (const auto& event : events)
        {
            juce::String line ((juce::int64) event.getTimeStamp());

            const auto* bytes = event.getRawData();
            for (int i = 0; i < event.getRawDataSize(); ++i)
                line << "\t" << juce::String::toHexString ((int) bytes[i]).paddedLeft ('0', 2).toUpperCase();

            output << line << "\n";
        }

        output.close();
    }

    void OutputMidiRecorder::writeMidiFile (const juce::File& file, double sampleRate, double tempo) const
    {
        const auto lastSeconds = events.empty() ? 0.0 : events.back().getTimeStamp() / sampleRate;
        const auto microsecondsPerQuarterNote = std::round (60.0e6 / tempo);
        // For example, 120 BPM gives 500000 microseconds per quarter note, so 960 × 1e6 / 500000 =
        // 1920 ticks a second.
        const auto tempoFits = microsecondsPerQuarterNote >= 1.0 && microsecondsPerQuarterNote <= longestTempo
                            && std::round (lastSeconds * ticksPerQuarterNote * 1.0e6 / microsecondsPerQuarterNote) <= longestDeltaTime;
        const auto ticksPerSecond = tempoFits ? ticksPerQuarterNote * 1.0e6 / microsecondsPerQuarterNote : smpteTicksPerSecond;

        // Even at 1000 ticks a second, the longest delta time covers only about 74.5 hours, the
        // limit checked here.
        if (std::round (lastSeconds * ticksPerSecond) > longestDeltaTime)
            throw UsageError ("cannot write " + file.getFullPathName().toStdString() + ": the events span more than a MIDI file counts");

        juce::MemoryOutputStream track;

        if (tempoFits)
        {
            const auto microseconds = (int) microsecondsPerQuarterNote;
            writeBytes (track, { 0, 0xff, 0x51, 3, (microseconds >> 16) & 0xff, (microseconds >> 8) & 0xff, microseconds & 0xff });
        }

        const auto ticksPerSample = ticksPerSecond / sampleRate;
        double previousTick = 0.0;

        for (const auto& event : events)
        {
            // At 48000 Hz and 1000 ticks a second, sample 72000 rounds to tick 1500.
            const auto tick = std::round (event.getTimeStamp() * ticksPerSample);
            // Deltas are clamped at zero and previousTick never falls, so an event that rounds
            // before the one ahead of it lands on the same tick.
            writeVariableLength (track, (juce::uint32) juce::jmax (0.0, tick - previousTick));
            previousTick = juce::jmax (previousTick, tick);

            const auto* bytes = event.getRawData();
            const auto size = event.getRawDataSize();

            if (bytes[0] == 0xf0)
            {
                // A system-exclusive message is stored with its length after the status.
                track.writeByte ((char) bytes[0]);
                writeVariableLength (track, (juce::uint32) size - 1);
                track.write (bytes + 1, (size_t) size - 1);
            }
            else
            {
                track.write (bytes, (size_t) size);
            }
        }

        writeBytes (track, { 0, 0xff, 0x2f, 0 });

        OutputFile output (file);
        output.write ("MThd", 4);
        output.writeIntBigEndian (6);
        output.writeShortBigEndian (1);  // format 1, one track
        output.writeShortBigEndian (1);

        if (tempoFits)
            output.writeShortBigEndian ((short) ticksPerQuarterNote);
        else
            output.write (smpteTimeFormat, sizeof (smpteTimeFormat));

        output.write ("MTrk", 4);
        // The track's size is known only now that the whole track is in memory.
        output.writeIntBigEndian ((int) track.getDataSize());
        output << track;
        output.close();
    }
}
