// The sequencer end to end: a state with a pattern goes into the built vintor-host program, whose
// event list must hold the sequencer's MIDI at exact samples, whatever the host's block sizes.

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

namespace
{
    // getNonexistentChildFile picks a fresh name on each call, so the state, audio and event files
    // of separate renders never collide.
    juce::File temporaryFile (const juce::String& suffix)
    {
        return juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("vintor-sequencer-test", suffix);
    }

    /** A state block whose sequence enables kick step 0 and snare step 4 (with a lane value). */
    juce::File writeStateBlock()
    {
        const auto xml = juce::parseXML (R"(<VINTOR schemaVersion="1.2.0"><SEQUENCE><PATTERN bpm="120.0">
            <TRACK name="Kick" midiChannel="10" midiNoteNumber="36"><STEP isEnabled="1"/></TRACK>
            <TRACK name="Drum" midiChannel="10" midiNoteNumber="38"/>
            <TRACK name="Snare" midiChannel="10" midiNoteNumber="40"><CC controllerId="lane" controllerNumber="106"/>
              <STEP/><STEP/><STEP/><STEP/><STEP isEnabled="1" velocity="1.0"><CCVALUE controllerId="lane" controllerValue="1.0"/></STEP></TRACK>
            </PATTERN></SEQUENCE></VINTOR>)");

        juce::MemoryBlock block;
        // Wraps the XML in JUCE's binary plug-in state format, so the program can load it as a
        // saved plug-in state.
        juce::AudioProcessor::copyXmlToBinary (*xml, block);
        const auto file = temporaryFile (".state");
        file.replaceWithData (block.getData(), block.getSize());
        return file;
    }

    juce::StringArray renderEvents (const juce::File& state, const juce::StringArray& extra)
    {
        const auto wav = temporaryFile (".wav");
        const auto events = temporaryFile (".tsv");

        // Renders with host sync on, writing audio and the event list to temporary files; the
        // caller's extra arguments then set the block sizes.
        juce::StringArray command { VINTOR_HOST_PROGRAM, "render", "--state", state.getFullPathName(), "--host-sync", "on",
                                    "--seconds", "2.1", "--out", wav.getFullPathName(), "--events-out", events.getFullPathName() };
        command.addArray (extra);

        juce::ChildProcess process;
        EXPECT_TRUE (process.start (command));
        // Reads the output until the program ends, so a full output pipe cannot stall it.
        process.readAllProcessOutput();
        process.waitForProcessToFinish (60000);
        // A render that fails or times out shows up as a non-zero exit code here.
        EXPECT_EQ (process.getExitCode(), 0u);

        juce::StringArray lines;
        // trimEnd drops the final newline, so the list ends without an empty line.
        lines.addLines (events.loadFileAsString().trimEnd());
        wav.deleteFile();
        events.deleteFile();
        return lines;
    }
}

// The same expected list must come out for fixed 480-sample blocks, for the random block sizes and
// for offline rendering in 1000-sample blocks.
TEST (SequencerHost, RendersSampleExactEventsForAnyBlockSplit)
{
    const auto state = writeStateBlock();
    const auto lines = renderEvents (state, { "--block", "480" });

    // Each line gives a sample position followed by message bytes, separated by tabs. The group at
    // 96000 repeats the group at 0 exactly when the pattern comes round, and each group ends 3000
    // samples after it starts.
    const juce::StringArray expected {
        "0\t99\t24\t64", "0\tB9\t66\t3F", "0\tB9\t67\t3F", "0\tB9\t70\t3F", "0\tB9\t71\t3F", "3000\t89\t24\t64",
        "24000\t99\t28\t7F", "24000\tB9\t6A\t7F", "24000\tB9\t6B\t3F", "24000\tB9\t74\t3F", "24000\tB9\t75\t3F", "27000\t89\t28\t7F",
        "96000\t99\t24\t64", "96000\tB9\t66\t3F", "96000\tB9\t67\t3F", "96000\tB9\t70\t3F", "96000\tB9\t71\t3F", "99000\t89\t24\t64",
    };
    EXPECT_EQ (lines, expected);

    EXPECT_EQ (renderEvents (state, { "--block", "4096", "--random-blocks", "7" }), expected);
    EXPECT_EQ (renderEvents (state, { "--block", "1000", "--offline" }), expected);

    state.deleteFile();
}
