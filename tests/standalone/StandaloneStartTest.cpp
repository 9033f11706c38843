// The built Standalone started as a user starts it, on a display, with a home of its own whose
// ~/.config/Vintor.settings is nested 100,000 deep, in plain text or in over-long UTF-8 that JUCE's
// reader takes for markup: it ended with SIGSEGV before its window opened, deep in JUCE's XML
// reader. A file in UTF-16 that JUCE reads only in part was neither set aside nor read.

#include <gtest/gtest.h>

#include "HostileSettings.h"
#include "MessageLoop.h"
#include "core/SpecialFiles.h"
#include "ui/GuiTest.h"

#include <csignal>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace
{
    /** Whether the process handles SIGINT: JUCE's message loop catches it (and then quits) from
        before the application is made, which reads the settings, until the end. */
    bool catchesInterrupt (pid_t pid)
    {
        const auto status = juce::File ("/proc/" + juce::String (pid) + "/status").loadFileAsString();
        const auto caught = status.fromFirstOccurrenceOf ("SigCgt:", false, false).trim().upToFirstOccurrenceOf ("\n", false, false);
        return caught.isNotEmpty() && (caught.getHexValue64() & ((juce::int64) 1 << (SIGINT - 1))) != 0;
    }

    /** Waits for the process to end; its status, or nothing after the time-out. */
    std::optional<int> awaitEnd (pid_t pid, int timeoutMilliseconds)
    {
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMilliseconds;

        for (;;)
        {
            int status = 0;
            if (::waitpid (pid, &status, WNOHANG) == pid)
                return status;

            if (juce::Time::getMillisecondCounter() > end)
                return std::nullopt;

            juce::Thread::sleep (20);
        }
    }

    juce::String describeEnd (int status)
    {
        if (WIFSIGNALED (status))
            return "ended by signal " + juce::String (WTERMSIG (status));

        return "exited with " + juce::String (WEXITSTATUS (status));
    }

    /** How a run of the Standalone went. */
    struct Run
    {
        bool started = false; // it came as far as catching SIGINT
        std::optional<int> status;
        juce::String output;
    };

    /** Starts the built Standalone with `home` as its home and XDG folders, lets it start, makes
        it quit (saving its settings) and waits for its end. */
    Run runStandalone (const juce::File& home)
    {
        const auto log = home.getChildFile ("log.txt");

        // The environment of the tests, with the home and the XDG folders in the new folder.
        std::vector<std::string> variables;
        for (auto** variable = environ; *variable != nullptr; ++variable)
            if (const std::string text (*variable); text.rfind ("HOME=", 0) != 0 && text.rfind ("XDG_CONFIG_HOME=", 0) != 0 && text.rfind ("XDG_DATA_HOME=", 0) != 0)
                variables.push_back (text);

        const auto homePath = home.getFullPathName().toStdString();
        variables.push_back ("HOME=" + homePath);
        variables.push_back ("XDG_CONFIG_HOME=" + homePath + "/.config");
        variables.push_back ("XDG_DATA_HOME=" + homePath + "/.local/share");

        std::vector<char*> environment;
        for (auto& variable : variables)
            environment.push_back (variable.data());
        environment.push_back (nullptr);

        std::string program (VINTOR_STANDALONE_PROGRAM);
        char* arguments[] { program.data(), nullptr };

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init (&actions);
        posix_spawn_file_actions_addopen (&actions, 1, log.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_adddup2 (&actions, 1, 2);

        pid_t pid = 0;
        const auto spawned = ::posix_spawn (&pid, program.c_str(), &actions, nullptr, arguments, environment.data());
        posix_spawn_file_actions_destroy (&actions);

        Run run;

        if (spawned != 0)
        {
            run.output = "could not start " + juce::String (program);
            return run;
        }

        // Once JUCE catches SIGINT, one makes it quit after it has started (and saved its settings).
        run.started = orbo::test::runMessageLoopUntil ([&]
        {
            run.status = awaitEnd (pid, 0);
            return run.status.has_value() || catchesInterrupt (pid);
        }, 2 * orbo::test::generousTimeoutMilliseconds);

        if (! run.status.has_value())
        {
            ::kill (pid, run.started ? SIGINT : SIGKILL);
            run.status = awaitEnd (pid, 2 * orbo::test::generousTimeoutMilliseconds);

            if (! run.status.has_value())
            {
                ::kill (pid, SIGKILL);
                run.status = awaitEnd (pid, orbo::test::generousTimeoutMilliseconds);
            }
        }

        run.output = log.loadFileAsString();
        return run;
    }
}

TEST (StandaloneStart, AHostileSettingsFileIsSetAsideWithOneLineAndTheStandaloneRuns)
{
    ORBO_REQUIRE_DISPLAY();

    const auto plain = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES><VALUE name=\"audioSetup\">"
                     + juce::String::repeatedString ("<a>", 100000) + juce::String::repeatedString ("</a>", 100000)
                     + "</VALUE></PROPERTIES>\n";
    const auto overlong = orbo::test::makeOverlongNestedSettings (100000);

    const struct { const char* description; juce::MemoryBlock bytes; } cases[] = {
        { "nested 100,000 deep", juce::MemoryBlock (plain.toRawUTF8(), plain.getNumBytesAsUTF8()) },
        { "nested 100,000 deep in over-long UTF-8, with an invalid byte", juce::MemoryBlock (overlong.data(), overlong.size()) },
        // JUCE reads no more of UTF-16 than its first 8192 bytes: it would start with none of the
        // three properties and replace the file.
        { "UTF-16 whose document element ends beyond the first 8192 bytes",
          orbo::test::makeSettingsEndingAt (orbo::test::SettingsPart::documentElement, 8192 + 2 * 13, orbo::test::SettingsEncoding::utf16LittleEndian) },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.description);
        juce::TemporaryFile temporaryHome;
        const auto home = temporaryHome.getFile();
        const auto settings = home.getChildFile (".config/Vintor.settings");
        ASSERT_TRUE (settings.create().wasOk());
        ASSERT_TRUE (settings.replaceWithData (c.bytes.getData(), c.bytes.getSize()));

        const auto run = runStandalone (home);

        ASSERT_TRUE (run.status.has_value()) << run.output;
        EXPECT_TRUE (run.started) << run.output;
        EXPECT_TRUE (WIFEXITED (*run.status) && WEXITSTATUS (*run.status) == 0) << describeEnd (*run.status) << "\n" << run.output;

        // Set aside whole, said once, and JUCE wrote a settings file of its own defaults on the way out.
        juce::MemoryBlock setAside;
        EXPECT_TRUE (settings.getSiblingFile ("Vintor.settings.refused").loadFileAsData (setAside));
        EXPECT_TRUE (setAside == c.bytes); // too long to print

        juce::StringArray lines;
        lines.addLines (run.output);
        juce::StringArray aboutTheFile;
        for (const auto& line : lines)
            if (line.contains ("Vintor.settings"))
                aboutTheFile.add (line);

        ASSERT_EQ (aboutTheFile.size(), 1) << run.output;
        EXPECT_TRUE (aboutTheFile[0].startsWith ("Vintor: set aside " + settings.getFullPathName() + " as Vintor.settings.refused (")) << aboutTheFile[0];

        EXPECT_NE (juce::parseXMLIfTagMatches (settings, "PROPERTIES"), nullptr) << settings.loadFileAsString().substring (0, 200);

        orbo::test::removeFolder (home);
    }
}
