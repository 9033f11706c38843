#pragma once

#include <juce_core/juce_core.h>

namespace orbo::test
{
    struct VintorHostRun
    {
        int exitCode = -1;
        juce::String output;
    };

    /** Runs the built vintor-host with `arguments` as people and scripts do, and returns what it
        printed (its errors too when asked for) and its exit code. It runs under a shell, which
        first runs `shellSetup` (a redirection, a limit) and reports a death by a signal as an
        exit code of 128 and the signal's number: JUCE's ChildProcess reports 0 for it. */
    inline VintorHostRun runVintorHost (const juce::StringArray& arguments, bool includeErrors = false,
                                        const juce::String& shellSetup = {})
    {
        juce::StringArray command { "/bin/sh", "-c", shellSetup + " \"$@\"", "sh", VINTOR_HOST_PROGRAM };
        command.addArray (arguments);

        juce::ChildProcess process;
        const auto streams = juce::ChildProcess::wantStdOut | (includeErrors ? juce::ChildProcess::wantStdErr : 0);
        if (! process.start (command, streams))
            return {};

        VintorHostRun result;
        result.output = process.readAllProcessOutput();
        if (! process.waitForProcessToFinish (120000))
        {
            process.kill();
            return result;
        }

        result.exitCode = (int) process.getExitCode();
        return result;
    }
}
