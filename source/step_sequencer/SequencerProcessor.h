#pragma once

#include "core/AudioProcessorValueTreeState.h"
#include "core/InternalProcessor.h"
#include "core/MidiEventList.h"
#include "step_sequencer/ManualAudioPlayHead.h"
#include "step_sequencer/SequencerState.h"
#include "step_sequencer/TrackPlayer.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace orbo::vintor
{

/** Plays the compiled active pattern into each block's MIDI buffer: note-ons, note-offs and lane
    controllers, sample-accurately, on the host's transport (host sync on) or on the plug-in's own
    play head. It switches the active pattern when the `activePattern` parameter changes and runs
    the own transport on after every block. It never touches the audio.

    A switch is made by the thread that changes the parameter when that is the message thread
    (the editor, a tool or host that sets parameters there) and the host renders in real time;
    otherwise by the audio thread at the start of its next block. Either way, the next block plays
    the new pattern, in real time as offline, from the record that is kept compiled for every
    pattern; the own transport takes the tempo of the record that plays. After a state
    replacement (`SequencerState::getReplacementCount`), the next block restarts the pass counts.

    The main processor calls `prepareToPlay`, `setPlayHead`, `setNonRealtime` and the float
    `processBlock` directly; the processor is never shown to a host. */
class SequencerProcessor : public InternalProcessor,
                           private juce::AudioProcessorValueTreeState::Listener
{
public:
    SequencerProcessor (orbo::AudioProcessorValueTreeState& parameters,
                        SequencerState& sequencerState,
                        step_sequencer::ManualAudioPlayHead& manualPlayHead);
    ~SequencerProcessor() override;

    const juce::String getName() const override;
    void prepareToPlay (double sampleRate, int maximumBlockSize) override;

    /** Audio thread: adds the sequencer's messages to `midi` (which keeps what it holds). No lock,
        no allocation and no system call. */
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using InternalProcessor::processBlock;

    /** Whether the host's loops come unannounced (LV2): see `TrackPlayer::setLoopsUnannounced`.
        Not while processing. */
    void setLoopsUnannounced (bool unannounced) noexcept;

private:
    void switchActivePattern() noexcept;
    void restartPassesAfterReplacement() noexcept;
    void parameterChanged (const juce::String& parameterID, float newValue) override;

    orbo::AudioProcessorValueTreeState& parameters;
    SequencerState& sequencerState;
    step_sequencer::ManualAudioPlayHead& manualPlayHead;
    std::array<step_sequencer::TrackPlayer, 4> players { step_sequencer::TrackPlayer (0), step_sequencer::TrackPlayer (1),
                                                         step_sequencer::TrackPlayer (2), step_sequencer::TrackPlayer (3) };
    double sampleRate = 44100.0;

    /** The events of one block: the players add theirs, and the list is merged into the block's
        MIDI once. Room for the busiest pattern at the fastest tempo in long blocks, and reserved
        room for every note-off the players may have waiting. */
    static constexpr std::size_t maximumEventsPerBlock = 16384;
    MidiEventList blockEvents { maximumEventsPerBlock, std::tuple_size_v<decltype (players)> * step_sequencer::TrackPlayer::pendingCapacity };

    std::atomic<float>* activePatternValue = nullptr;
    std::atomic<float>* syncTransportValue = nullptr;
    std::array<std::atomic<float>*, 4> probabilityStyleValues {};

    std::uint64_t replacementsSeen = 0;   // the audio thread's own

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SequencerProcessor)
};

} // namespace orbo::vintor
