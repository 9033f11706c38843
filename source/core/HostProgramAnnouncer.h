#pragma once

#include "core/CallbackGate.h"
#include "core/Signal.h"

#include <atomic>

#include <juce_audio_processors/juce_audio_processors.h>

namespace orbo::presets
{
class PresetManager;
}

namespace orbo::vintor
{

class StateManager;

/** Tells the host when what it shows of the program list has changed: the current program (a
    preset loaded from the editor, a restored state that names another preset) or the list itself
    (a preset scan that found, renamed or lost presets).

    Each load, state replacement and finished scan asks for one check on the message thread, where
    the wrappers expect `updateHostDisplay`: a restore may come from a host thread. The check reads
    the program names and the current program as the host reads them and announces only what
    differs from what it announced last (or from what the host knows already): the program for a
    new current program, the program and the parameter information for a changed list. The check
    runs through the instance's callback gate. */
class HostProgramAnnouncer
{
public:
    HostProgramAnnouncer (juce::AudioProcessor& processor, presets::PresetManager& presetManager, StateManager& stateManager,
                          CallbackGate& gate = CallbackGate::alwaysOpen());
    ~HostProgramAnnouncer();

    /** The host knows the current program already: it chose it (`setCurrentProgram`), or, in
        VST3, it restored the state and hands it to the wrapper's edit controller next, which takes
        its program parameter from it. It is not told again: JUCE's VST3 wrapper would compare the
        program, on the plug-in's message thread, with the program parameter that the host's
        thread may still be setting, and report it to the host from there. Any thread but the
        audio thread. */
    void programKnownToHost();

private:
    void check();
    juce::StringArray readProgramNames() const;

    juce::AudioProcessor& processor;
    juce::StringArray announcedNames;     // message thread
    std::atomic<int> announcedProgram { 0 }; // also set by the host's threads
    CallbackGate::AsyncUpdater checkSoon;

    Connection presetLoadedConnection;
    Connection stateReplacedConnection;
    Connection scanConnection;

    JUCE_DECLARE_NON_COPYABLE (HostProgramAnnouncer)
};

} // namespace orbo::vintor
