#pragma once

#include "core/Signal.h"

#include <juce_core/juce_core.h>

#include <memory>
#include <optional>

namespace orbo
{
class AudioProcessorValueTreeState;
}

namespace orbo::presets
{
class PresetManager;
}

namespace orbo::vintor
{

class SequencerState;
class SequencerGUIState;
class Settings;
class StateLoader;

/** The one road by which a state tree becomes the current state: a state block restored by the
    host and every loaded preset. It migrates an older tree, hands each child to the object that
    owns that part of the state (parameters, sequence, settings, current preset, editor selection),
    leaves parts the tree does not hold as they are, and then emits `stateReplaced`.

    A state is adopted only when the state block that the plug-in would then write loads again:
    the owners complete what they adopt (a lane's identity, the fourth pattern, a parameter the
    tree lacks), which can carry a file just within a limit of the untrusted-XML gate beyond it,
    and the next load would then ignore the whole session. Such a state is refused before
    anything changes, with one line in the host's log; the instance stays as it was.

    A loaded preset never changes `syncTransportWithHost`: the host-sync switch belongs to the
    session, not to the sound. */
class StateManager
{
public:
    /** Connects to the preset manager's loads, then loads its current preset (the Init preset
        when that is not listed), so a new instance starts from the default sound. */
    StateManager (presets::PresetManager& presetManagerToUse,
                  AudioProcessorValueTreeState& parameterStateToUse,
                  Settings& settingsToUse,
                  SequencerState& sequencerStateToUse,
                  SequencerGUIState& sequencerGUIStateToUse);

    ~StateManager();

    /** Makes `state` current and returns true. A root other than VINTOR, or a state whose saved
        block would be refused (logged as coming from `source`), changes nothing, emits nothing and
        returns false. Runs on the calling thread, which finishes there everything the audio
        thread plays: the next block plays the new state, whether or not the message loop runs.
        Only the sequence model that the editor works on is rebuilt later, on the message thread. */
    bool replaceState (const juce::XmlElement& state, const juce::String& source = "a state");

    /** The whole state: VINTOR with its schemaVersion and the five parts, each when valid. */
    std::unique_ptr<juce::XmlElement> createStateXml() const;

    /** What a preset file holds: the parameters (without the host-sync switch) and the sequence. */
    std::unique_ptr<juce::XmlElement> createPresetXml() const;

    /** Writes the current sound as a preset file (the extension becomes ".xml") and, when the file
        lies in the User pack's folder, makes it the current preset once a rescan lists it; a file
        saved elsewhere selects nothing. An empty path (a cancelled dialog) only rescans.
        Returns false when the file could not be written, or would not load again (logged); then
        nothing is loaded, so an older file of the same name never replaces the unsaved sound. */
    bool savePresetFile (const juce::File& chosenFile);

    /** The owners of the five parts of the state. */
    presets::PresetManager& presetManager;
    AudioProcessorValueTreeState& parameterState;
    SequencerState& sequencerState;
    Settings& settings;
    SequencerGUIState& sequencerGUIState;

    Signal<> stateReplaced;

private:
    bool applyLoadedPreset (const juce::XmlElement& preset);
    bool isInUserPresetFolder (const juce::File& file) const;

    /** Why the state block written after adopting the loader's parts (the others as held) would
        be refused, or nothing. */
    std::optional<juce::String> findProblemOnSave (const StateLoader& loader) const;

    /** Counts, in the XML of loaded parameters, what the parameter state will add once it holds
        them: a value on each child bound to a parameter, a child for each parameter not named. */
    void reserveParameterValues (juce::XmlElement& parameters) const;

    JUCE_DECLARE_NON_COPYABLE (StateManager)
};

} // namespace orbo::vintor
