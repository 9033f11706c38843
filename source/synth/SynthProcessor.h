#pragma once

#include "core/Signal.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

namespace orbo
{
    class AudioProcessorValueTreeState;
}

namespace orbo::vintor
{
    class AdHocMidiMessageQueue;
    class Parameters;
    class Settings;
    struct SynthVisualisations;

    /** Renders the four voices into the plug-in's outputs; never shown to the host.

        Stand-in of the drum synthesis: it is wired like the real one (the oversampling connection,
        the pad MIDI queue) and plays the pad presses out as MIDI, but renders silence. */
    class SynthProcessor : public juce::AudioProcessor
    {
    public:
        SynthProcessor (juce::AudioProcessor& pluginProcessor,
                        AudioProcessorValueTreeState& parameterState,
                        Parameters& parameters,
                        SynthVisualisations& visualisations,
                        AdHocMidiMessageQueue& padMidiQueue,
                        Settings& settings);
        ~SynthProcessor() override;

        const juce::String getName() const override;
        void prepareToPlay (double sampleRate, int maximumBlockSize) override;
        void releaseResources() override {}
        void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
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
        AdHocMidiMessageQueue& padMidiQueue;
        std::atomic<bool> reconfigurationPending { false };
        Connection oversamplingConnection;
    };
}
