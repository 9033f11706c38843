#pragma once

#include "core/AdHocMidiMessageQueue.h"
#include "core/AudioProcessorValueTreeState.h"
#include "core/Parameters.h"
#include "editor/sequencer/Clipboard.h"
#include "editor/sequencer/SequencerGUIState.h"
#include "presets/InMemoryPreset.h"
#include "presets/PresetManager.h"
#include "state/DefaultSettings.h"
#include "state/Settings.h"
#include "state/StateManager.h"
#include "step_sequencer/ManualAudioPlayHead.h"
#include "step_sequencer/SequencerProcessor.h"
#include "step_sequencer/SequencerState.h"
#include "synth/SynthProcessor.h"
#include "synth/SynthVisualisations.h"

#include <vector>

namespace orbo::vintor
{
    /** Builds, wires and owns every long-lived object of one plug-in instance. The members are
        built in declaration order, each from members above it only, and destroyed in reverse
        order; the signal connections made while they are built belong to the slot owners. The
        constructor ends by loading the current preset (the state manager does it as its last
        step). Afterwards the manager has no behaviour of its own, and its objects never change:
        the processor and the editor take references to them. Every timer and asynchronous
        update of its objects runs through `gate`, the instance's callback gate. */
    class DependencyManager
    {
    public:
        /** `packs` is copied; the init preset is taken over. */
        DependencyManager (juce::AudioProcessor& processor,
                           presets::InitPreset initPreset,
                           const std::vector<presets::InMemoryPresetPack>& packs,
                           CallbackGate& gate = CallbackGate::alwaysOpen());
        ~DependencyManager();

        Parameters parameters;
        juce::UndoManager undoManager;
        AudioProcessorValueTreeState parameterState;
        presets::PresetManager presetManager;
        DefaultSettings defaultSettings;
        Settings settings;
        SynthVisualisations visualisations;
        SequencerState sequencerState;
        SequencerGUIState sequencerGUIState;
        AdHocMidiMessageQueue padMidiQueue;
        Clipboard clipboard;
        step_sequencer::ManualAudioPlayHead manualPlayHead;
        SequencerProcessor sequencerProcessor;
        SynthProcessor synthProcessor;
        StateManager stateManager;

        JUCE_DECLARE_NON_COPYABLE (DependencyManager)
    };
}
