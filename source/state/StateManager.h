#pragma once

#include "core/Signal.h"

#include <juce_core/juce_core.h>

#include <memory>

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

/** The one road by which a state tree becomes the current state: a state block restored by the
    host and every loaded preset. It migrates an older tree, hands each child to the object that
    owns that part of the state (parameters, sequence, settings, current preset, editor selection),
    leaves parts the tree does not hold as they are, and then emits `stateReplaced`.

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

    /** Makes `state` current. A root other than VINTOR changes nothing and emits nothing. Runs on
        the calling thread; the sequence model is rebuilt later on the message thread. */
    void replaceState (const juce::XmlElement& state);

    /** The whole state: VINTOR with its schemaVersion and the five parts, each when valid. */
    std::unique_ptr<juce::XmlElement> createStateXml() const;

    /** What a preset file holds: the parameters (without the host-sync switch) and the sequence. */
    std::unique_ptr<juce::XmlElement> createPresetXml() const;

    /** Writes the current sound as a preset file (the extension becomes ".xml") and, when the file
        lies in the User pack's folder, makes it the current preset once a rescan lists it; a file
        saved elsewhere selects nothing. An empty path (a cancelled dialog) only rescans.
        Returns false when the file could not be written; then nothing is loaded, so an older file
        of the same name never replaces the unsaved sound. */
    bool savePresetFile (const juce::File& chosenFile);

    /** The owners of the five parts of the state. */
    presets::PresetManager& presetManager;
    AudioProcessorValueTreeState& parameterState;
    SequencerState& sequencerState;
    Settings& settings;
    SequencerGUIState& sequencerGUIState;

    Signal<> stateReplaced;

private:
    void applyLoadedPreset (const juce::XmlElement& preset);
    bool isInUserPresetFolder (const juce::File& file) const;

    Connection presetLoadedConnection;

    JUCE_DECLARE_NON_COPYABLE (StateManager)
};

} // namespace orbo::vintor
