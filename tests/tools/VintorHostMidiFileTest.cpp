// vintor-host's MIDI files, through its command line: the shapes that made reading a file take
// minutes (small here; bench/HostMidiFileBench.cpp times them at about 1 MB), files whose lengths
// do not add up, and --midi-out at tempi the format's tempo cannot hold.

#include <gtest/gtest.h>
#include <juce_audio_basics/juce_audio_basics.h>

#include "MidiFileShapes.h"
#include "VintorHostRun.h"

namespace
{
    namespace shapes = orbo::test::midi_file_shapes;

    // Returns a path in the home folder that does not exist yet, built from "midi-file-test" and
    // the suffix; nothing is created there, and each caller deletes what it made.
    juce::File makeMidiTestFile (const juce::String& suffix)
    {
        return juce::File::getSpecialLocation (juce::File::userHomeDirectory).getNonexistentChildFile ("midi-file-test", suffix);
    }

    /** The lines of --events-out whose status byte is `status`, after a stopped render of
        `seconds` with `arguments` (host sync on, so that the sequencer plays nothing). */
    juce::StringArray renderEventLines (const juce::StringArray& arguments, const juce::String& seconds, const juce::String& status)
    {
        const auto wav = makeMidiTestFile (".wav");
        const auto events = makeMidiTestFile (".tsv");

        // The caller's arguments go after these fixed ones, so they can add --midi-in and whatever
        // else a case needs.
        auto command = juce::StringArray { "render", "--out", wav.getFullPathName(), "--seconds", seconds,
                                           "--transport", "stop", "--host-sync", "on", "--events-out", events.getFullPathName() };
        command.addArray (arguments);
        // Passing true adds the standard error to the output, so a failed render prints its
        // message through the EXPECT below.
        const auto result = orbo::test::runVintorHost (command, true);
        EXPECT_EQ (result.exitCode, 0) << result.output;

        juce::StringArray lines;
        // Each line is "sample, tab, status, tab, data…". Dropping everything up to the first tab
        // and then matching status plus a tab tests the status column whole: "12000\t99\t26\t64"
        // becomes "99\t26\t64" and is kept for "99". trim() removes the final newline, so there is
        // no empty last line.
        for (const auto& line : juce::StringArray::fromLines (events.loadFileAsString().trim()))
            if (line.fromFirstOccurrenceOf ("\t", false, false).startsWith (status + "\t"))
                lines.add (line);

        // The files are deleted even when the EXPECT above failed, because EXPECT does not return.
        wav.deleteFile();
        events.deleteFile();
        return lines;
    }

    juce::String noteOnLine (juce::int64 sample, int note)
    {
        // The note goes out as two upper-case hex digits and the velocity is fixed at 64, the hex
        // of 100: noteOnLine (24000, 60) gives "24000\t90\t3C\t64".
        return juce::String (sample) + "\t90\t" + juce::String::toHexString (note).paddedLeft ('0', 2).toUpperCase() + "\t64";
    }

    // 960 ticks per quarter note at 120 BPM and 48 kHz: 25 samples a tick.
    constexpr int samplesPerTick = 25;
}

TEST (VintorHostMidiIn, PlaysEveryEventOfTheQuadraticShapesAtItsSample)
{
    // The number of events each shape holds, except the tempo shape, which sets its own count.
    constexpr int count = 2000;

    // One case: a name for the failure messages, the bytes of the MIDI file, and the note-on lines
    // the render must print, in order.
    struct Shape
    {
        const char* name;
        juce::MemoryBlock file;
        juce::StringArray expected;
    };

    std::vector<Shape> cases;

    {
        // Event i is expected at tick i with note i % 128. For i = 130 that is sample 3250 and
        // note 2.
        Shape never { "note-ons never switched off", shapes::noteOnsNeverSwitchedOff (count), {} };
        for (int i = 0; i < count; ++i)
            never.expected.add (noteOnLine (i * samplesPerTick, i % 128));
        cases.push_back (std::move (never));
    }

    {
        // Quarter notes of 2400 and 1200 samples in turn: a tempo change before every note.
        constexpr int quarterNotes = 200;
        Shape tempi { "a tempo change every quarter note", shapes::tempoChangeEveryQuarterNote (quarterNotes), {} };
        juce::int64 start = 0;
        for (int i = 0; i < quarterNotes; ++i)
        {
            tempi.expected.add (noteOnLine (start, i % 128));
            // The next quarter note starts one tempo's length later. The product is taken in 64
            // bits before the division, so no sample is lost: 50,000 µs × 48000 / 1,000,000 = 2400
            // samples.
            start += shapes::microsecondsPerQuarterNote (i) * 48000LL / 1000000;
        }
        cases.push_back (std::move (tempi));
    }

    {
        // Each of the two tracks holds count / 2 notes. Once merged, tick t carries note 61 when t
        // is even and 60 when it is odd, one event a tick.
        Shape interleaved { "two tracks interleaving", shapes::twoInterleavedTracks (count / 2), {} };
        for (int tick = 0; tick < count; ++tick)
            interleaved.expected.add (noteOnLine (tick * samplesPerTick, tick % 2 == 0 ? 61 : 60));
        cases.push_back (std::move (interleaved));
    }

    {
        Shape instant { "note-ons at one instant", shapes::noteOnsAtOneInstant (count, shapes::division), {} };
        // Every note sits at sample 24000, which is 960 ticks of 25 samples, one quarter note.
        // Events at the same instant are expected in the order the file holds them.
        for (int i = 0; i < count; ++i)
            instant.expected.add (noteOnLine (24000, i % 128));
        cases.push_back (std::move (instant));
    }

    // One file serves every shape and is overwritten for each.
    const auto midi = makeMidiTestFile (".mid");
    for (const auto& shape : cases)
    {
        ASSERT_TRUE (midi.replaceWithData (shape.file.getData(), shape.file.getSize()));
        // A 9-second render holds the longest shape. The 200 tempo quarter notes alternate between
        // 2400 and 1200 samples, which comes to 360,000 samples, or 7.5 s.
        const auto lines = renderEventLines ({ "--midi-in", midi.getFullPathName() }, "9", "90");
        EXPECT_EQ (lines.size(), shape.expected.size()) << shape.name;
        // The first and last lines printed are usually enough to show where the two lists part.
        EXPECT_TRUE (lines == shape.expected) << shape.name << ": first line " << lines[0] << ", last " << lines[lines.size() - 1];
    }

    midi.deleteFile();
}

TEST (VintorHostMidiIn, RefusesAFileWhoseLengthsOrBytesDoNotAddUpWithExitCodeTwo)
{
    // Writes the raw event bytes of one track, which makeMidiFile then wraps into a file.
    const auto track = [] (std::initializer_list<int> bytes)
    {
        juce::MemoryOutputStream out;
        shapes::writeBytes (out, bytes);
        return out.getMemoryBlock();
    };

    // A delta of 0, then a note-on on channel 1 for note 60 at velocity 100.
    const auto noteOn = track ({ 0, 0x90, 60, 100 });
    // A standard MIDI header is "MThd", a 4-byte length, then the format at byte 8, the track
    // count at byte 10 and the division at byte 12, 14 bytes in all. The withBytes offsets below
    // point into those fields.
    const auto whole = shapes::makeMidiFile (0, 960, { noteOn });
    // cut (10) ends inside the 14-byte header. Cutting one byte off the whole file removes the
    // last byte of the track chunk.
    const auto cut = [&whole] (size_t size) { return juce::MemoryBlock (whole.getData(), size); };
    // Copies the whole file and overwrites consecutive bytes from index onwards.
    const auto withBytes = [&whole] (size_t index, std::initializer_list<int> values)
    {
        auto changed = whole;
        for (const auto value : values)
            changed[index++] = (char) value;
        return changed;
    };

    // A division byte of 0xe6 reads as -26 and 0xe7 as -25: SMPTE time, with the second byte
    // giving ticks a frame. Five bytes of 0xff…0x7f make a five-byte variable-length delta. A meta
    // event that claims 50 bytes holds 1. A sysex length of 0x81 0 means 128 but is followed by 2
    // bytes. A tempo event (0x51) needs 3 bytes.
    const struct
    {
        juce::MemoryBlock file;
        const char* problem;
    } cases[] {
        { juce::MemoryBlock ("hello", 5), "not a standard MIDI file" },
        { cut (10), "the header is longer than what holds it" },
        { cut (whole.getSize() - 1), "a chunk is longer than what holds it" },
        { withBytes (12, { 0, 0 }), "a time format of 0 ticks per quarter note" },
        { withBytes (12, { 0xe6, 40 }), "an SMPTE time format of 26 frames a second" },
        { withBytes (12, { 0xe7, 0 }), "an SMPTE time format of 25 frames a second and 0 ticks a frame" },
        { withBytes (10, { 0, 2 }), "format 0 with 2 tracks" },
        { withBytes (8, { 0, 3 }), "format 3 instead of 0, 1 or 2" },
        { shapes::makeMidiFile (0, 960, { track ({ 0, 0x90, 60 }) }, false), "a channel message is cut off" },
        { shapes::makeMidiFile (0, 960, { track ({ 0, 60, 100 }) }), "a data byte with no status before it" },
        { shapes::makeMidiFile (0, 960, { track ({ 0, 0x90, 60, 0x80 }) }), "a data byte of 128 or more" },
        { shapes::makeMidiFile (0, 960, { track ({ 0, 0xf2, 1, 2 }) }), "a status byte that starts no event" },
        { shapes::makeMidiFile (0, 960, { track ({ 0xff, 0xff, 0xff, 0xff, 0x7f, 0x90, 60, 100 }) }), "a delta time has more than four bytes" },
        { shapes::makeMidiFile (0, 960, { track ({ 0, 0xff, 0x01, 50, 'a' }) }), "a meta event is longer than what holds it" },
        { shapes::makeMidiFile (0, 960, { track ({ 0, 0xf0, 0x81, 0, 1, 0xf7 }) }), "a system-exclusive message is longer than what holds it" },
        { shapes::makeMidiFile (0, 960, { track ({ 0, 0xff, 0x51, 2, 7, 0xa1 }) }), "a tempo change of 2 bytes" },
    };

    const auto midi = makeMidiTestFile (".mid");
    const auto wav = makeMidiTestFile (".wav");

    for (const auto& c : cases)
    {
        ASSERT_TRUE (midi.replaceWithData (c.file.getData(), c.file.getSize()));
        // 0.1 s is enough, since the file must be refused before any audio is made.
        const auto result = orbo::test::runVintorHost ({ "render", "--out", wav.getFullPathName(), "--seconds", "0.1",
                                                         "--midi-in", midi.getFullPathName() }, true);
        EXPECT_EQ (result.exitCode, 2) << c.problem;
        EXPECT_TRUE (result.output.contains ("cannot read " + midi.getFullPathName() + " as a MIDI file: ")) << result.output;
        EXPECT_TRUE (result.output.contains (c.problem)) << c.problem << ": " << result.output;
        // The WAV must not exist, which shows the refusal comes before the output is opened.
        EXPECT_FALSE (wav.exists()) << c.problem;
    }

    // The header says two tracks, the file holds one.
    auto oneTrackOfTwo = shapes::makeMidiFile (1, 960, { noteOn });
    // Byte 11 is the low byte of the track count, so the header announces 2 tracks while only one
    // chunk follows.
    oneTrackOfTwo[11] = 2;
    ASSERT_TRUE (midi.replaceWithData (oneTrackOfTwo.getData(), oneTrackOfTwo.getSize()));
    const auto result = orbo::test::runVintorHost ({ "render", "--out", wav.getFullPathName(), "--midi-in", midi.getFullPathName() }, true);
    EXPECT_EQ (result.exitCode, 2);
    EXPECT_TRUE (result.output.contains ("the header announces 2 tracks, the file holds 1")) << result.output;

    midi.deleteFile();
}

// The tempo field holds at most 2^24 - 1 microseconds per quarter note (3.58 BPM), and a delta
// time at most 2^28 - 1 ticks: beyond either, the file is written in SMPTE time. Read back by
// JUCE's reader and by vintor-host's own, each note sits at its second.
TEST (VintorHostMidiOut, WritesEveryEventAtItsSecondAtAnyTempo)
{
    // timeFormat is the value juce::MidiFile::getTimeFormat returns. (short) 0xe728 sign-extends
    // to a negative number: 0xe7 is -25 frames a second and 0x28 is 40 ticks a frame, so 1000
    // ticks make a second.
    const struct
    {
        const char* tempo;
        const char* seconds;
        int timeFormat;
        const char* lastNote;
        int lastNoteSample;
    } cases[] {
        { "120", "2", 960, "1.5", 72000 },
        { "4", "2", 960, "1.5", 72000 },                   // 15,000,000 microseconds per quarter note
        { "2", "2", (short) 0xe728, "1.5", 72000 },         // 30,000,000: 25 frames of 40 ticks a second
        { "1000000", "20", (short) 0xe728, "19.5", 936000 }, // 19.5 s hold 3.1e8 ticks of 1/960 quarter note
    };

    const auto midiOut = makeMidiTestFile (".mid");
    const auto wav = makeMidiTestFile (".wav");

    for (const auto& c : cases)
    {
        // --rate 8000 only shrinks the WAV. The note times are seconds, and the sample numbers
        // checked below are counted at 48 kHz. Each --note is "seconds:note:velocity:length".
        const auto result = orbo::test::runVintorHost ({ "render", "--out", wav.getFullPathName(), "--tempo", c.tempo, "--rate", "8000",
                                                         "--seconds", c.seconds, "--transport", "stop", "--host-sync", "on",
                                                         "--note", "0.25:38:100:0.125", "--note", "1:36:127:0.25",
                                                         "--note", juce::String (c.lastNote) + ":41:90:0.25",
                                                         "--midi-out", midiOut.getFullPathName() }, true);
        ASSERT_EQ (result.exitCode, 0) << c.tempo << ": " << result.output;

        juce::MidiFile written;
        juce::FileInputStream stream (midiOut);
        ASSERT_TRUE (written.readFrom (stream)) << c.tempo;
        EXPECT_EQ (written.getTimeFormat(), c.timeFormat) << c.tempo;
        // Turns tick timestamps into seconds through the file's own time format and tempo events.
        written.convertTimestampTicksToSeconds();

        juce::Array<double> noteOnSeconds;
        // Only track 0 is searched, so all three note-ons are expected in the first track.
        for (const auto* event : *written.getTrack (0))
            if (event->message.isNoteOn())
                noteOnSeconds.add (event->message.getTimeStamp());

        ASSERT_EQ (noteOnSeconds.size(), 3) << c.tempo;
        EXPECT_NEAR (noteOnSeconds[0], 0.25, 1.0e-6) << c.tempo;
        EXPECT_NEAR (noteOnSeconds[1], 1.0, 1.0e-6) << c.tempo;
        EXPECT_NEAR (noteOnSeconds[2], (double) c.lastNoteSample / 48000.0, 1.0e-6) << c.tempo;

        // Reads the written file back through vintor-host. Status 99 is a note-on on channel 10.
        const auto lines = renderEventLines ({ "--midi-in", midiOut.getFullPathName() }, c.seconds, "99");
        // Note 38 is 0x26 and velocity 100 is 0x64. Note 36 at 127 gives 24/7F, and note 41 at 90
        // gives 29/5A. 0.25 s and 1 s fall on samples 12000 and 48000.
        EXPECT_EQ (lines.joinIntoString (" "), "12000\t99\t26\t64 48000\t99\t24\t7F " + juce::String (c.lastNoteSample) + "\t99\t29\t5A")
            << c.tempo;
    }

    midiOut.deleteFile();
    wav.deleteFile();
}

// Chunks of unknown kinds are passed over, and a file wrapped in a RIFF "RMID" file reads as the
// file it wraps.
TEST (VintorHostMidiIn, ReadsAroundUnknownChunksAndInsideARiffFile)
{
    juce::MemoryOutputStream track;
    // The delta 0x87 0x40 is a variable-length quantity: 7 × 128 + 64 = 960.
    shapes::writeBytes (track, { 0, 0x90, 60, 100, 0x87, 0x40, 0x80, 60, 0 });  // note-off 960 ticks later
    const auto plain = shapes::makeMidiFile (0, 960, { track.getMemoryBlock() });

    juce::MemoryOutputStream withAlienChunk;
    // The first 14 bytes are the header. The unknown chunk goes between it and the track chunk,
    // with its length written big-endian the way MIDI chunk lengths are.
    withAlienChunk.write (plain.getData(), 14);
    withAlienChunk.write ("XYZW", 4);
    withAlienChunk.writeIntBigEndian (3);
    withAlienChunk.write ("abc", 3);
    withAlienChunk.write (plain.begin() + 14, plain.getSize() - 14);

    juce::MemoryOutputStream riff;
    riff.write ("RIFF", 4);
    // JUCE's writeInt is little-endian, as RIFF sizes are. The size counts "RMID", the 8-byte
    // "data" chunk header, the data and one pad byte when the data is odd in length: a 35-byte
    // file gives 4 + 8 + 35 + 1 = 48.
    riff.writeInt ((int) (4 + 8 + plain.getSize() + plain.getSize() % 2));
    riff.write ("RMIDdata", 8);
    riff.writeInt ((int) plain.getSize());
    riff << plain;
    // RIFF chunks are padded to an even length.
    if (plain.getSize() % 2 != 0)
        riff.writeByte (0);

    const auto midi = makeMidiTestFile (".mid");
    for (const auto& file : { withAlienChunk.getMemoryBlock(), riff.getMemoryBlock() })
    {
        ASSERT_TRUE (midi.replaceWithData (file.getData(), file.getSize()));
        // Both wrapped forms must give the same two lines as the plain file. The note-on is at
        // sample 0: note 3C is 60 and velocity 64 is 100.
        EXPECT_EQ (renderEventLines ({ "--midi-in", midi.getFullPathName() }, "1", "90").joinIntoString (" "), "0\t90\t3C\t64");
        // With no tempo event the file runs at 120 BPM, so 960 ticks, one quarter note, last 0.5
        // s, which is sample 24000.
        EXPECT_EQ (renderEventLines ({ "--midi-in", midi.getFullPathName() }, "1", "80").joinIntoString (" "), "24000\t80\t3C\t00");
    }

    midi.deleteFile();
}
