/*
 * Builds the objects of one plug-in instance in a single constructor. One undo manager is shared
 * by the parameter state and the sequencer state, and one callback gate is shared by everything
 * that runs timed or deferred work. Each member in the initialiser list uses only members named
 * before it. C++ initialises members in declaration order, so the header must keep that same
 * order.
 */
#include "core/DependencyManager.h"
#include "core/DataPaths.h"
#include "core/Identifiers.h"
#include "core/ParameterInfo.h"

#include <stdexcept>

namespace orbo::vintor
{
    namespace
    {
        // These are JUCE's UndoManager limits: the most units to keep, and the fewest transactions
        // kept even beyond that count.
        constexpr int maximumUndoUnits = 30000;
        constexpr int minimumUndoTransactions = 30;
        // This preset name is handed to the preset manager.
        const juce::String defaultPresetName ("H 1 Easy 4-4");

        /** Hands the six parameter groups over, in their order; the parameter state (and through it
            the processor) owns them from then on, and `Parameters` keeps plain pointers. */
        juce::AudioProcessorValueTreeState::ParameterLayout takeParameterGroups (Parameters& parameters)
        {
            juce::AudioProcessorValueTreeState::ParameterLayout layout;
            // The groups enter the layout in this order, and each is moved out of parameters
            // exactly once.
            layout.add (std::move (parameters.masterGroup),
                        std::move (parameters.sequencerGroup),
                        std::move (parameters.kickGroup),
                        std::move (parameters.drumGroup),
                        std::move (parameters.snareGroup),
                        std::move (parameters.cymbalGroup));
            return layout;
        }

        /** The value of a parameter that a member binds to; a missing one is a wiring fault. */
        const std::atomic<float>* requireRawValue (AudioProcessorValueTreeState& parameterState, const ParameterInfo& info)
        {
            const auto id = info.id.toString();
            if (const auto* value = parameterState.getRawParameterValue (id))
                return value;

            // A parameter ID missing from the layout, such as activePattern, throws here, and
            // building the instance fails.
            throw std::logic_error ("no parameter '" + id.toStdString() + "' to bind to");
        }
    }

    // The parameter groups are moved into the layout before parameterState is built. The sequencer
    // state then binds to the raw value of the active pattern, and stateManager comes last because
    // it uses most of the other members.
    DependencyManager::DependencyManager (juce::AudioProcessor& processor,
                                          presets::InitPreset initPreset,
                                          const std::vector<presets::InMemoryPresetPack>& packs,
                                          CallbackGate& gate)
        : undoManager (maximumUndoUnits, minimumUndoTransactions),
          parameterState (processor, &undoManager, ids::PARAMETERS, takeParameterGroups (parameters), gate),
          presetManager (std::move (initPreset), packs, { { "User", userPresetFolder } }, defaultPresetName, gate),
          defaultSettings (defaultSettingsFile, gate),
          settings (defaultSettings),
          visualisations (gate),
          sequencerState (undoManager, requireRawValue (parameterState, parameterInfo::activePattern), gate),
          sequencerGUIState (sequencerState),
          sequencerProcessor (parameterState, sequencerState, manualPlayHead),
          synthProcessor (processor, parameterState, parameters, visualisations, padMidiQueue, settings),
          stateManager (presetManager, parameterState, settings, sequencerState, sequencerGUIState, gate)
    {
    }

    // Members are destroyed in reverse declaration order, so those built from others go first.
    DependencyManager::~DependencyManager() = default;
}
