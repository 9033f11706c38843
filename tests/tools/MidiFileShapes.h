#pragma once

#include "vintor-host/StandardMidiFileWriting.h"

#include <juce_core/juce_core.h>

#include <vector>

/** Standard MIDI files of the shapes that made reading quadratic, built byte by byte, for the
    vintor-host tests (small) and the benchmark (about 1 MB). Channel 1, velocity 100. */
namespace orbo::test::midi_file_shapes
{
    using vintor::host::standard_midi_file::writeBytes;
    using vintor::host::standard_midi_file::writeVariableLength;

    /** A whole file: the header (format, number of tracks, division) and a chunk for each track's
        event bytes, with an end of track added unless asked not to. */
    inline juce::MemoryBlock makeMidiFile (int format, int division, const std::vector<juce::MemoryBlock>& tracks,
                                           bool endTracks = true)
    {
        juce::MemoryOutputStream file;
        file.write ("MThd", 4);
        file.writeIntBigEndian (6);
        file.writeShortBigEndian ((short) format);
        file.writeShortBigEndian ((short) tracks.size());
        file.writeShortBigEndian ((short) division);

        for (const auto& events : tracks)
        {
            file.write ("MTrk", 4);
            file.writeIntBigEndian ((int) events.getSize() + (endTracks ? 4 : 0));
            file << events;
            if (endTracks)
                writeBytes (file, { 0, 0xff, 0x2f, 0 });
        }

        return file.getMemoryBlock();
    }

    constexpr int division = 960;
    constexpr int velocity = 100;

    /** Note-ons that are never switched off, one tick apart from tick 0, the notes 0 to 127 over
        and over, all but the first in running status. */
    inline juce::MemoryBlock noteOnsNeverSwitchedOff (int count)
    {
        juce::MemoryOutputStream track;
        for (int i = 0; i < count; ++i)
        {
            writeVariableLength (track, i == 0 ? 0 : 1);
            if (i == 0)
                track.writeByte ((char) 0x90);

            writeBytes (track, { i % 128, velocity });
        }

        return makeMidiFile (0, division, { track.getMemoryBlock() });
    }

    /** The tempo of quarter note i: 1200 BPM for even i, 2400 BPM for odd i. */
    inline int microsecondsPerQuarterNote (int i) { return i % 2 == 0 ? 50000 : 25000; }

    /** A tempo change at the start of every quarter note, and a note-on (note i % 128) after it. */
    inline juce::MemoryBlock tempoChangeEveryQuarterNote (int count)
    {
        juce::MemoryOutputStream track;
        for (int i = 0; i < count; ++i)
        {
            const auto tempo = microsecondsPerQuarterNote (i);
            writeVariableLength (track, i == 0 ? 0 : division);
            writeBytes (track, { 0xff, 0x51, 3, (tempo >> 16) & 0xff, (tempo >> 8) & 0xff, tempo & 0xff });
            writeBytes (track, { 0, 0x90, i % 128, velocity });
        }

        return makeMidiFile (1, division, { track.getMemoryBlock() });
    }

    /** Two tracks (format 1) of note-ons that interleave: the first track's note 60 on the odd
        ticks 1, 3, 5..., the second's note 61 on the even ticks 0, 2, 4... */
    inline juce::MemoryBlock twoInterleavedTracks (int countPerTrack)
    {
        std::vector<juce::MemoryBlock> tracks;
        for (const auto& [firstTick, note] : { std::pair<int, int> { 1, 60 }, { 0, 61 } })
        {
            juce::MemoryOutputStream track;
            for (int i = 0; i < countPerTrack; ++i)
            {
                writeVariableLength (track, (juce::uint32) (i == 0 ? firstTick : 2));
                writeBytes (track, { 0x90, note, velocity });
            }

            tracks.push_back (track.getMemoryBlock());
        }

        return makeMidiFile (1, division, tracks);
    }

    /** Note-ons all at tick `tick`, the notes 0 to 127 over and over, all but the first in running
        status. */
    inline juce::MemoryBlock noteOnsAtOneInstant (int count, juce::uint32 tick)
    {
        juce::MemoryOutputStream track;
        for (int i = 0; i < count; ++i)
        {
            writeVariableLength (track, i == 0 ? tick : 0);
            if (i == 0)
                track.writeByte ((char) 0x90);

            writeBytes (track, { i % 128, velocity });
        }

        return makeMidiFile (0, division, { track.getMemoryBlock() });
    }
}
