#pragma once

#include "HostOptions.h"

namespace orbo::vintor::host
{
    /** Runs the command that the options name; returns the exit code. Throws UsageError on bad
        input that only shows once the plug-in exists (an unknown parameter id, a missing preset). */
    int runCommand (const HostOptions& options);

    /** Prints to the standard output; a failed write (a full disk, a closed pipe) throws
        UsageError. */
    void printToStandardOutput (const juce::String& text);
}
