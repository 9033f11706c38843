#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <cstdlib>
#include <unistd.h>

namespace
{
    /** The tests never touch the real home folder. Data paths are fixed when the program starts,
        so the runner points HOME and the XDG folders at a fresh temporary folder and starts itself
        again; that process removes the folder when it ends. */
    void restartWithTemporaryHome (char** argv)
    {
        char folder[] = "/tmp/vintor-test-home-XXXXXX";
        if (mkdtemp (folder) == nullptr)
            std::abort();

        const std::string home (folder);
        setenv ("VINTOR_TEST_HOME", folder, 1);
        setenv ("HOME", folder, 1);
        setenv ("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
        setenv ("XDG_DATA_HOME", (home + "/.local/share").c_str(), 1);
        execv ("/proc/self/exe", argv);
        std::abort();
    }
}

int main (int argc, char** argv)
{
    if (std::getenv ("VINTOR_TEST_HOME") == nullptr)
        restartWithTemporaryHome (argv);

    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI juce;
        testing::InitGoogleTest (&argc, argv);
        result = RUN_ALL_TESTS();
    }

    juce::File (std::getenv ("VINTOR_TEST_HOME")).deleteRecursively();
    return result;
}
