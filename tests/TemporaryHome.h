#pragma once

#include "core/DataPaths.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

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

    /** Removes, once each test has ended, the plug-in's data folders and files (the default
        settings, the user presets, the user guide's folder) that the test made in the temporary
        home, up to the outermost folder that was not there when it started (below the home's
        own folders, such as .config, which stay). A test that saves
        the default settings or a user preset then leaves the next test, in the same program, the
        home it found: no test depends on which tests ran before it. */
    class DataPathsAsFound : public testing::EmptyTestEventListener
    {
    public:
        explicit DataPathsAsFound (juce::File homeFolder) : home (std::move (homeFolder)) {}

        void OnTestStart (const testing::TestInfo&) override
        {
            madeByTheTest.clear();

            for (const auto& location : { vintor::defaultSettingsFile, vintor::userPresetFolder, vintor::documentationFolder })
                if (const auto outermost = outermostMissing (location); outermost != juce::File())
                    madeByTheTest.push_back (outermost);
        }

        void OnTestEnd (const testing::TestInfo&) override
        {
            for (const auto& made : madeByTheTest)
            {
                if (made.isDirectory())
                    made.deleteRecursively (false);
                else
                    made.deleteFile();
            }
        }

    private:
        /** The outermost missing folder or file on the way from the home's own folders to
            `location`; none when it exists or does not lie that far below the home. */
        juce::File outermostMissing (const juce::File& location) const
        {
            if (! location.getParentDirectory().isAChildOf (home) || location.exists() || location.isSymbolicLink())
                return {};

            auto outermost = location;

            for (auto parent = location.getParentDirectory(); parent.getParentDirectory() != home && ! parent.exists();
                 parent = parent.getParentDirectory())
                outermost = parent;

            return outermost;
        }

        const juce::File home;
        std::vector<juce::File> madeByTheTest;
    };

    /** Runs the tests of a test program with HOME and the XDG folders in a fresh temporary folder,
        so that no test touches the real home folder, each test finding the plug-in's data paths
        as the program started (`DataPathsAsFound`). Data paths are fixed when the program starts,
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
            testing::UnitTest::GetInstance()->listeners().Append (new DataPathsAsFound (juce::File (juce::String::fromUTF8 (std::getenv (marker)))));
            result = RUN_ALL_TESTS();
        }

        juce::File (juce::String::fromUTF8 (std::getenv (marker))).deleteRecursively (false);
        return result;
    }
}
