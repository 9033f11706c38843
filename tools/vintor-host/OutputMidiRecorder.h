#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

namespace orbo::vintor::host
{
    /** The MIDI that the plug-in hands back during a render, stamped with absolute sample
        positions, written as text or as a standard MIDI file. */
    class OutputMidiRecorder
    {
    public:
        /** Takes a block's output; blocks come one after the other. */
        void record (juce::int64 blockStart, const juce::MidiBuffer& buffer);

        /** One line per event: the sample position, then each byte in hex, tab separated. */
        void writeEvents (const juce::File& file) const;

        /** One track (format 1) with each event at its time in seconds: 960 ticks per quarter note
            and the render's tempo where the format holds them (the tempo in 24 bits of
            microseconds per quarter note, so 3.58 BPM or faster, and every event within the
            longest delta time, 2^28 - 1 ticks, of the start); otherwise SMPTE time of 1000 ticks a
            second (25 frames of 40 ticks) and no tempo. Throws UsageError naming the file when it
            cannot be written. */
        void writeMidiFile (const juce::File& file, double sampleRate, double tempo) const;

    private:
        std::vector<juce::MidiMessage> events;
    };
}
