#pragma once

#include "core/Signal.h"

#include <juce_data_structures/juce_data_structures.h>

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
    class SequencerGUIState;
    class SequencerState;
    class Settings;

    /** The one road by which a restored state block or a loaded preset becomes the current state:
        each part of a `VINTOR` tree goes to its owner. It also holds the references through which
        the plug-in processor collects the five state trees when it writes its state block.

        Stand-in of the state and presets subsystem: it replaces the parts but runs no schema
        migration. */
    class StateManager
    {
    public:
        StateManager (presets::PresetManager& presetManager,
                      AudioProcessorValueTreeState& parameterState,
                      Settings& settings,
                      SequencerState& sequencerState,
                      SequencerGUIState& sequencerGUIState);

        /** Ignores an element whose tag is not `VINTOR`; otherwise replaces each of the five parts
            present and leaves the others unchanged, then emits `stateReplaced`. */
        void replaceState (const juce::XmlElement& state);

        presets::PresetManager& presetManager;
        AudioProcessorValueTreeState& parameterState;
        SequencerState& sequencerState;
        Settings& settings;
        SequencerGUIState& sequencerGUIState;
        Signal<> stateReplaced;

    private:
        void applyPreset (const juce::XmlElement& preset);

        Connection presetLoadedConnection;
    };
}
