#pragma once

#include "core/AudioProcessorValueTreeState.h"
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

    The main processor calls `prepareToPlay`, `setPlayHead`, `setNonRealtime` and the float
    `processBlock` directly; the processor is never shown to a host. */
class SequencerProcessor : public juce::AudioProcessor
{
public:
    SequencerProcessor (orbo::AudioProcessorValueTreeState& parameters,
                        SequencerState& sequencerState,
                        step_sequencer::ManualAudioPlayHead& manualPlayHead);
    ~SequencerProcessor() override;

    const juce::String getName() const override;
    void prepareToPlay (double sampleRate, int maximumBlockSize) override;
    void releaseResources() override {}

    /** Audio thread: adds the sequencer's messages to `midi` (which keeps what it holds). No lock
        and no allocation, except in offline rendering, where a pattern switch compiles here. */
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    void processBlock (juce::AudioBuffer<double>&, juce::MidiBuffer&) override {}

    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return false; }
    bool isMidiEffect() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}
    bool isBusesLayoutSupported (const BusesLayout&) const override { return false; }

private:
    void switchActivePattern() noexcept;

    orbo::AudioProcessorValueTreeState& parameters;
    SequencerState& sequencerState;
    step_sequencer::ManualAudioPlayHead& manualPlayHead;
    std::array<step_sequencer::TrackPlayer, 4> players { step_sequencer::TrackPlayer (0), step_sequencer::TrackPlayer (1),
                                                         step_sequencer::TrackPlayer (2), step_sequencer::TrackPlayer (3) };
    double sampleRate = 44100.0;

    std::atomic<float>* activePatternValue = nullptr;
    std::atomic<float>* syncTransportValue = nullptr;
    std::array<std::atomic<float>*, 4> probabilityStyleValues {};

    orbo::Connection stateReplacedConnection;
    orbo::Connection patternCompiledConnection;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SequencerProcessor)
};

} // namespace orbo::vintor
