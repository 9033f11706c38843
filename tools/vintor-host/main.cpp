// vintor-host: a headless stand-in for a plug-in host. It creates the plug-in as a host does and
// drives it block by block, for people and for the tests. See --help.

#include "Commands.h"
#include "HostOptions.h"
#include "UsageError.h"

#include <juce_events/juce_events.h>

#include <iostream>

int main (int argc, char* argv[])
{
    using namespace orbo::vintor::host;

    juce::StringArray arguments;
    for (int i = 1; i < argc; ++i)
        arguments.add (juce::String::fromUTF8 (argv[i]));

    try
    {
        const auto options = parseCommandLine (arguments);
        if (options.helpRequested)
        {
            printToStandardOutput (getUsageText());

            return 0;
        }

        const juce::ScopedJuceInitialiser_GUI juceLibrary;
        return runCommand (options);
    }
    catch (const UsageError& error)
    {
        std::cerr << "vintor-host: " << error.what() << std::endl;
        return usageErrorExitCode;
    }
    catch (const std::exception& error)
    {
        std::cerr << "vintor-host: " << error.what() << std::endl;
        return 1;
    }
}
