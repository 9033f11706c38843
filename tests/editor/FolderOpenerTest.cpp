/*
 * Runs SystemFolderOpener against a recording shell script in a fresh folder. It checks that a
 * folder path reaches the opener program as exactly one argument and that shell syntax inside the
 * path runs nothing. It also checks that a missing folder, or a program that cannot run, starts
 * nothing and makes openFolder return false.
 */
#include <gtest/gtest.h>
#include "editor/FolderOpener.h"

namespace
{
    /** A new empty folder below the tests' temporary home, which is removed when the tests end. */
    juce::File freshFolder()
    {
        // getNonexistentChildFile picks a name not yet taken, so each test gets its own folder.
        auto folder = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getNonexistentChildFile ("opener", "");
        folder.createDirectory();
        return folder;
    }

    /** A stand-in opener script that records how many arguments it got, and each one. */
    juce::File writeRecordingOpener (const juce::File& folder)
    {
        auto script = folder.getChildFile ("fake-opener");
        // The script writes the argument count, then each argument on its own line, into
        // arguments.txt beside itself.
        script.replaceWithText ("#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > \"$(dirname \"$0\")/arguments.txt\"\n", false, false, "\n");
        return script;
    }
}

TEST (SystemFolderOpener, HandsAnAwkwardPathOverAsOneArgumentAndRunsNothingElse)
{
    const auto root = freshFolder();

    const auto opener = writeRecordingOpener (root);
    // Quotes, a semicolon, $( ) and backticks: any of them read by a shell would run a touch and
    // create one of the hacked files checked below.
    const auto folder = root.getChildFile ("My 'Presets' \"x\"; touch hacked; $(touch hacked2) `touch hacked3`");
    ASSERT_TRUE (folder.createDirectory());

    // The script is started through /bin/sh because it is written without execute permission.
    orbo::vintor::SystemFolderOpener systemOpener ({ "/bin/sh", opener.getFullPathName() });
    ASSERT_TRUE (systemOpener.openFolder (folder));

    const auto record = root.getChildFile ("arguments.txt");
    // Polls every 10 ms for up to 3000 rounds, about 30 s, until the record has content.
    for (int i = 0; i < 3000 && record.getSize() == 0; ++i) // a busy machine may start the opener late
        juce::Thread::sleep (10);

    juce::StringArray lines;
    lines.addLines (record.loadFileAsString());
    lines.removeEmptyStrings();
    ASSERT_EQ (lines.size(), 2);
    EXPECT_EQ (lines[0], "1");
    EXPECT_EQ (lines[1], folder.getFullPathName());

    for (auto* name : { "hacked", "hacked2", "hacked3" })
    {
        EXPECT_FALSE (root.getChildFile (name).exists()) << name;
        // A touch run by a shell would create its file in that shell's working directory, so that
        // place is checked as well.
        EXPECT_FALSE (juce::File::getCurrentWorkingDirectory().getChildFile (name).exists()) << name;
    }
}

TEST (SystemFolderOpener, AMissingFolderStartsNothing)
{
    const auto root = freshFolder();
    orbo::vintor::SystemFolderOpener systemOpener ({ "/bin/sh", writeRecordingOpener (root).getFullPathName() });

    EXPECT_FALSE (systemOpener.openFolder (root.getChildFile ("absent")));
    juce::Thread::sleep (50);
    EXPECT_FALSE (root.getChildFile ("arguments.txt").exists());
}

TEST (SystemFolderOpener, AnOpenerProgramThatCannotRunOpensNothing)
{
    const auto root = freshFolder();
    const auto notExecutable = writeRecordingOpener (root); // written without execute permission

    const std::pair<juce::String, bool> programs[] {
        { "sh", true },                                   // found on PATH
        { "/bin/sh", true },
        { "vintor-test-no-such-folder-opener", false },
        { root.getChildFile ("absent").getFullPathName(), false },
        { notExecutable.getFullPathName(), false },
        { root.getFullPathName(), false },                 // a folder
        { "", false },
    };

    for (const auto& [program, runnable] : programs)
    {
        EXPECT_EQ (orbo::vintor::SystemFolderOpener::canRun (program), runnable) << program;

        if (! runnable)
        {
            EXPECT_FALSE (orbo::vintor::SystemFolderOpener (juce::StringArray (program)).openFolder (root)) << program;
        }
    }
}
