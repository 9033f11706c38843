#pragma once

#include "core/Signal.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

namespace orbo
{
    class AudioProcessorValueTreeState;
}

namespace orbo::step_sequencer
{
    class ManualAudioPlayHead;
}

namespace orbo::vintor
{
    class SequencerState;

    /** Turns the compiled pattern into timed MIDI in each audio block; never shown to the host.
        The plug-in processor calls only `prepareToPlay`, `setPlayHead`, `setNonRealtime` and
        `processBlock`, on the thread on which the host calls it.

        Stand-in of the sequencer engine: it is wired like the real one (the two connections, the
        raw parameter values) but adds no events. */
    class SequencerProcessor : public juce::AudioProcessor
    {
    public:
        SequencerProcessor (AudioProcessorValueTreeState& parameterState,
                            SequencerState& sequencerState,
                            step_sequencer::ManualAudioPlayHead& manualPlayHead);
        ~SequencerProcessor() override;

        const juce::String getName() const override;
        void prepareToPlay (double sampleRate, int maximumBlockSize) override;
        void releaseResources() override {}
        void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
        double getTailLengthSeconds() const override { return 0.0; }
        bool acceptsMidi() const override { return true; }
        bool producesMidi() const override { return true; }
        juce::AudioProcessorEditor* createEditor() override { return nullptr; }
        bool hasEditor() const override { return false; }
        int getNumPrograms() override { return 1; }
        int getCurrentProgram() override { return 0; }
        void setCurrentProgram (int) override {}
        const juce::String getProgramName (int) override { return {}; }
        void changeProgramName (int, const juce::String&) override {}
        void getStateInformation (juce::MemoryBlock&) override {}
        void setStateInformation (const void*, int) override {}

    private:
        SequencerState& sequencerState;
        step_sequencer::ManualAudioPlayHead& manualPlayHead;

        std::atomic<float>& activePattern;
        std::atomic<float>& syncTransportWithHost;
        std::atomic<float>& kickProbabilityStyle;
        std::atomic<float>& drumProbabilityStyle;
        std::atomic<float>& snareProbabilityStyle;
        std::atomic<float>& cymbalProbabilityStyle;

        Connection stateReplacedConnection;
        Connection patternCompiledConnection;
    };
}
