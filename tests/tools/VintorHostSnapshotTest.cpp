// Runs `vintor-host snapshot` as people and scripts do, without a display, and reads the PNG.

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
    struct SnapshotRun
    {
        int exitCode = -1;
        juce::String output;
    };

    /** Runs vintor-host with DISPLAY removed from its environment. */
    SnapshotRun runHostWithoutDisplay (const juce::StringArray& arguments)
    {
        juce::StringArray command { "/usr/bin/env", "-u", "DISPLAY", VINTOR_HOST_PROGRAM };
        command.addArray (arguments);

        juce::ChildProcess process;
        if (! process.start (command, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
            return {};

        SnapshotRun result;
        result.output = process.readAllProcessOutput();
        process.waitForProcessToFinish (60000);
        result.exitCode = (int) process.getExitCode();
        return result;
    }

    juce::File makeFile (const juce::String& suffix)
    {
        return juce::File::getSpecialLocation (juce::File::userHomeDirectory).getNonexistentChildFile ("snapshot-test", suffix);
    }
}

TEST (VintorHostSnapshot, PaintsTheEditorWithoutADisplayAndLeavesTheStateAsItWas)
{
    const auto png = makeFile (".png");
    const auto savedBySnapshot = makeFile (".state");
    const auto savedByState = makeFile (".state");

    const auto result = runHostWithoutDisplay ({ "snapshot", "--out", png.getFullPathName(), "--save-state",
                                                 savedBySnapshot.getFullPathName(), "--param", "masterVolume=-6" });
    ASSERT_EQ (result.exitCode, 0) << result.output;

    const auto image = juce::ImageFileFormat::loadFrom (png);
    ASSERT_TRUE (image.isValid());
    EXPECT_EQ (image.getWidth(), 1049);
    EXPECT_EQ (image.getHeight(), 720);

    // Left of the pattern panel only the picture's LCD glass shows.
    EXPECT_EQ (image.getPixelAt (45, 180).getARGB(), 0xff003a3eu);

    ASSERT_EQ (runHostWithoutDisplay ({ "state", "--out", savedByState.getFullPathName(), "--param", "masterVolume=-6" }).exitCode, 0);
    juce::MemoryBlock a, b;
    ASSERT_TRUE (savedBySnapshot.loadFileAsData (a));
    ASSERT_TRUE (savedByState.loadFileAsData (b));
    EXPECT_TRUE (a == b) << "the snapshot changed the state";

    for (const auto& file : { png, savedBySnapshot, savedByState })
        file.deleteFile();
}

TEST (VintorHostSnapshot, ScalePaintsTheEditorAtThatZoom)
{
    const auto png = makeFile (".png");
    const auto result = runHostWithoutDisplay ({ "snapshot", "--out", png.getFullPathName(), "--scale", "2" });
    ASSERT_EQ (result.exitCode, 0) << result.output;

    const auto image = juce::ImageFileFormat::loadFrom (png);
    EXPECT_EQ (image.getWidth(), 2098);
    EXPECT_EQ (image.getHeight(), 1440);
    png.deleteFile();
}

TEST (VintorHostSnapshot, RejectsBadOptionsWithExitCodeTwo)
{
    const auto png = makeFile (".png").getFullPathName();

    const std::pair<juce::StringArray, const char*> cases[] {
        { { "snapshot" }, "snapshot needs --out" },
        { { "snapshot", "--out", png, "--scale", "3" }, "--scale" },
        { { "snapshot", "--out", png, "--scale", "0.4" }, "--scale" },
        { { "snapshot", "--out", png, "--scale", "big" }, "--scale" },
        { { "snapshot", "--out", png, "--seconds", "1" }, "does not apply" },
        { { "state", "--out", png, "--scale", "1" }, "does not apply" },
    };

    for (const auto& [arguments, message] : cases)
    {
        const auto result = runHostWithoutDisplay (arguments);
        EXPECT_EQ (result.exitCode, 2) << arguments.joinIntoString (" ");
        EXPECT_TRUE (result.output.contains (message)) << arguments.joinIntoString (" ") << ": " << result.output;
    }

    EXPECT_FALSE (juce::File (png).exists());
}
