#pragma once

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <unistd.h>

namespace orbo::test
{
    /** Points HOME and the XDG folders (the plug-in's data paths) at `folder`, and `marker` too. */
    inline void moveHomeTo (const std::string& folder, const char* marker)
    {
        setenv (marker, folder.c_str(), 1);
        setenv ("HOME", folder.c_str(), 1);
        setenv ("XDG_CONFIG_HOME", (folder + "/.config").c_str(), 1);
        setenv ("XDG_DATA_HOME", (folder + "/.local/share").c_str(), 1);
    }

    /** Runs the tests of a test program with HOME and the XDG folders in a fresh temporary folder,
        so that no test touches the real home folder. Data paths are fixed when the program starts,
        so the program starts itself again in the new environment; `prepareHome` may fill the
        folder first. The folder is removed when the tests end. */
    inline int runTestsInTemporaryHome (int argc, char** argv, const std::function<bool (const juce::File&)>& prepareHome = {})
    {
        constexpr const char* marker = "VINTOR_TEST_HOME";

        if (std::getenv (marker) == nullptr)
        {
            char folder[] = "/tmp/vintor-test-home-XXXXXX";
            if (mkdtemp (folder) == nullptr || (prepareHome && ! prepareHome (juce::File (folder))))
                std::abort();

            moveHomeTo (folder, marker);
            execv ("/proc/self/exe", argv);
            std::abort();
        }

        int result = 0;
        {
            const juce::ScopedJuceInitialiser_GUI juceLibrary;
            testing::InitGoogleTest (&argc, argv);
            result = RUN_ALL_TESTS();
        }

        juce::File (juce::String::fromUTF8 (std::getenv (marker))).deleteRecursively (false);
        return result;
    }
}
