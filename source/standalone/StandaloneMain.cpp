// The Standalone's entry point, in place of JUCE's own (JUCE_USE_CUSTOM_PLUGIN_STANDALONE_ENTRYPOINT):
// JUCE's Standalone application reads its settings file while it starts, before any code of the
// plug-in runs, so the file is checked here first; then JUCE's application runs as it would.
// Built into the Standalone only.

#include "standalone/StandaloneSettings.h"

#include <juce_events/juce_events.h>

// JUCE's Standalone application, defined with the Standalone's wrapper.
juce::JUCEApplicationBase* juce_CreateApplication();

int main (int argc, char* argv[])
{
    namespace standalone_settings = orbo::vintor::standalone_settings;

    if (! standalone_settings::setAsideIfRefused (standalone_settings::getFile()))
        return 1;

    juce::JUCEApplicationBase::createInstance = &juce_CreateApplication;
    return juce::JUCEApplicationBase::main (argc, (const char**) argv);
}
