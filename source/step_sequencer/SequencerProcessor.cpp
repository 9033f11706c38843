#include "step_sequencer/SequencerProcessor.h"

#include "core/ParameterInfo.h"
#include "core/ProductInfo.h"

namespace orbo::vintor
{
namespace
{
    const CompiledPattern emptyRecord;
}

SequencerProcessor::SequencerProcessor (orbo::AudioProcessorValueTreeState& parameterState,
                                        SequencerState& state,
                                        step_sequencer::ManualAudioPlayHead& ownTransport)
    : parameters (parameterState),
      sequencerState (state),
      manualPlayHead (ownTransport)
{
    using namespace parameterInfo;
    activePatternValue = parameters.getRawParameterValue (activePattern.id.toString());
    syncTransportValue = parameters.getRawParameterValue (syncTransportWithHost.id.toString());
    probabilityStyleValues = { parameters.getRawParameterValue (kickProbabilityStyle.id.toString()),
                               parameters.getRawParameterValue (drumProbabilityStyle.id.toString()),
                               parameters.getRawParameterValue (snareProbabilityStyle.id.toString()),
                               parameters.getRawParameterValue (cymbalProbabilityStyle.id.toString()) };

    replacementsSeen = sequencerState.getReplacementCount();
    parameters.addParameterListener (activePattern.id.toString(), this);
}

SequencerProcessor::~SequencerProcessor()
{
    parameters.removeParameterListener (parameterInfo::activePattern.id.toString(), this);
}

const juce::String SequencerProcessor::getName() const
{
    return getProductName() + " Sequencer";
}

void SequencerProcessor::prepareToPlay (double newSampleRate, int)
{
    sampleRate = newSampleRate;
    manualPlayHead.setSampleRate (newSampleRate);
}

void SequencerProcessor::switchActivePattern() noexcept
{
    auto* sequence = sequencerState.takeSequence();

    if (sequence == nullptr || activePatternValue == nullptr)
    {
        sequencerState.returnSequence (sequence);
        return;
    }

    const auto index = step_sequencer::Sequence::patternIndexOfChoice (activePatternValue->load());

    // The new pattern plays from this block on, from the record that the message thread keeps
    // compiled: nothing here reads the model. The editor hears of the switch from the sequence's
    // update on the message thread.
    if (index.has_value() && *index != sequence->activePatternIndex.load())
    {
        sequence->activePatternIndex.store (*index);
        sequence->requestUpdateFromAudioThread (step_sequencer::Sequence::patternChangedBit | step_sequencer::Sequence::patternSwitchedBit);
    }

    sequencerState.choosePlayedPattern (sequence->activePatternIndex.load());
    sequencerState.returnSequence (sequence);
}

void SequencerProcessor::restartPassesAfterReplacement() noexcept
{
    const auto replacements = sequencerState.getReplacementCount();

    if (replacements == replacementsSeen)
        return;

    replacementsSeen = replacements;

    for (auto& player : players)
        player.resetPasses();
}

void SequencerProcessor::parameterChanged (const juce::String&, float newValue)
{
    // Called on whichever thread changes the parameter, the audio thread included: nothing here
    // before the thread is known to be the message thread.
    if (isNonRealtime() || ! juce::MessageManager::existsAndIsCurrentThread())
        return;

    // The message thread owns the sequence; the audio thread then finds nothing to switch and plays
    // the new pattern's record from its next block, and the editor hears of it on the next turn
    // of the message loop.
    auto& sequence = sequencerState.getSequence();
    const auto index = step_sequencer::Sequence::patternIndexOfChoice (newValue);

    if (index.has_value() && *index != sequence.activePatternIndex.load() && *index < sequence.patterns.getObjects().size())
    {
        sequence.activePatternIndex.store (*index);
        sequence.requestUpdate (step_sequencer::Sequence::patternChangedBit | step_sequencer::Sequence::patternSwitchedBit);
    }
}

void SequencerProcessor::setLoopsUnannounced (bool unannounced) noexcept
{
    for (auto& player : players)
        player.setLoopsUnannounced (unannounced);
}

void SequencerProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    // A block without samples changes nothing: no pattern switch, no event, no step of the transport.
    if (buffer.getNumSamples() <= 0)
        return;

    restartPassesAfterReplacement();
    switchActivePattern();

    const CompiledPatternExchange::ScopedAccess access (sequencerState.getRecords());
    const auto& record = access.record != nullptr ? *access.record : emptyRecord;

    // The own transport runs at the tempo of the record that plays, whoever compiled it.
    if (record.bpm.has_value())
        manualPlayHead.setBpm (*record.bpm);

    const auto syncWithHost = syncTransportValue != nullptr && syncTransportValue->load() >= 0.5f;
    auto* activePlayHead = syncWithHost ? getPlayHead() : &manualPlayHead;
    const auto position = activePlayHead != nullptr ? activePlayHead->getPosition() : juce::Optional<juce::AudioPlayHead::PositionInfo>();
    const auto numSamples = buffer.getNumSamples();
    auto& playHeadStates = sequencerState.getTrackPlayHeads();

    blockEvents.clear();

    for (std::size_t k = 0; k < players.size(); ++k)
    {
        const auto deterministic = probabilityStyleValues[k] != nullptr && probabilityStyleValues[k]->load() >= 0.5f;
        players[k].process (position, sampleRate, numSamples, record.tracks[k], playHeadStates[k], deterministic, blockEvents, record.bpm);
    }

    blockEvents.mergeInto (midi);

    if (manualPlayHead.isTransportPlaying())
        manualPlayHead.advance (numSamples);
}

} // namespace orbo::vintor
