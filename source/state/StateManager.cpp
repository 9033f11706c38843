#include "state/StateManager.h"
#include "core/AudioProcessorValueTreeState.h"
#include "core/Identifiers.h"
#include "editor/sequencer/SequencerGUIState.h"
#include "presets/PresetManager.h"
#include "state/Settings.h"
#include "step_sequencer/SequencerState.h"

namespace orbo::vintor
{
    StateManager::StateManager (presets::PresetManager& presets,
                                AudioProcessorValueTreeState& parameters,
                                Settings& instanceSettings,
                                SequencerState& sequencer,
                                SequencerGUIState& guiState)
        : presetManager (presets),
          parameterState (parameters),
          sequencerState (sequencer),
          settings (instanceSettings),
          sequencerGUIState (guiState)
    {
        presetLoadedConnection = presetManager.presetLoaded.connect ([this] (const juce::XmlElement& preset) { applyPreset (preset); });

        const auto current = presetManager.indexOf (presetManager.currentlySelectedPreset.get());
        presetManager.loadPresetAtIndex (current.value_or (0));
    }

    void StateManager::replaceState (const juce::XmlElement& state)
    {
        if (! state.hasTagName (ids::VINTOR.toString()))
            return;

        const auto findPart = [&state] (const juce::Identifier& type)
        {
            juce::ValueTree part;
            for (const auto* child : state.getChildIterator())
                if (child->hasTagName (type.toString()))
                    part = juce::ValueTree::fromXml (*child);

            return part;
        };

        if (const auto parameters = findPart (ids::PARAMETERS); parameters.isValid())
        {
            const juce::ScopedLock lock (parameterState.lock);
            parameterState.replaceState (parameters);
            parameterState.stateReplaced.emit();
        }

        if (const auto sequence = findPart (ids::SEQUENCE); sequence.isValid())
            sequencerState.replaceState (sequence);

        if (const auto instanceSettings = findPart (ids::SETTINGS); instanceSettings.isValid())
        {
            settings.settings = instanceSettings;
            settings.refreshCachedValues();
        }

        if (const auto presetState = findPart (ids::PRESET_MANAGER); presetState.isValid())
        {
            presetManager.presetManagerTree = presetState;
            presetManager.refreshCachedValues();
        }

        if (const auto guiState = findPart (ids::SEQUENCER_GUI_STATE); guiState.isValid())
        {
            sequencerGUIState.state = guiState;
            sequencerGUIState.refreshCachedValues();
        }

        stateReplaced.emit();
    }

    void StateManager::applyPreset (const juce::XmlElement& preset)
    {
        // A preset keeps the host-sync setting as it is.
        juce::XmlElement copy (preset);

        if (auto* parameters = copy.getChildByName (ids::PARAMETERS.toString()))
        {
            if (auto* hostSync = parameterState.getParameter ("syncTransportWithHost"))
            {
                auto* entry = new juce::XmlElement ("PARAM");
                entry->setAttribute ("id", "syncTransportWithHost");
                entry->setAttribute ("value", (double) hostSync->getValue());
                parameters->insertChildElement (entry, 0);
            }
        }

        replaceState (copy);
    }
}
