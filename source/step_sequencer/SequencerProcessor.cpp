#include "step_sequencer/SequencerProcessor.h"
#include "core/AudioProcessorValueTreeState.h"
#include "core/ProductInfo.h"
#include "step_sequencer/ManualAudioPlayHead.h"
#include "step_sequencer/SequencerState.h"

namespace orbo::vintor
{
    namespace
    {
        std::atomic<float>& getRawValue (AudioProcessorValueTreeState& parameterState, const char* id)
        {
            auto* value = parameterState.getRawParameterValue (id);
            jassert (value != nullptr);
            return *value;
        }
    }

    SequencerProcessor::SequencerProcessor (AudioProcessorValueTreeState& parameterState,
                                            SequencerState& state,
                                            step_sequencer::ManualAudioPlayHead& transport)
        : sequencerState (state),
          manualPlayHead (transport),
          activePattern (getRawValue (parameterState, "activePattern")),
          syncTransportWithHost (getRawValue (parameterState, "syncTransportWithHost")),
          kickProbabilityStyle (getRawValue (parameterState, "kickProbabilityStyle")),
          drumProbabilityStyle (getRawValue (parameterState, "drumProbabilityStyle")),
          snareProbabilityStyle (getRawValue (parameterState, "snareProbabilityStyle")),
          cymbalProbabilityStyle (getRawValue (parameterState, "cymbalProbabilityStyle"))
    {
        stateReplacedConnection = sequencerState.stateReplaced.connect ([] {});
        patternCompiledConnection = sequencerState.patternCompiled.connect ([] (std::shared_ptr<step_sequencer::Pattern>) {});
    }

    SequencerProcessor::~SequencerProcessor()
    {
        patternCompiledConnection.disconnect();
        stateReplacedConnection.disconnect();
    }

    const juce::String SequencerProcessor::getName() const
    {
        return getProductName();
    }

    void SequencerProcessor::prepareToPlay (double sampleRate, int)
    {
        manualPlayHead.sampleRate = sampleRate;
    }
}
