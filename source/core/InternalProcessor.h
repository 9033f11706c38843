#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace orbo::vintor
{

/** A juce::AudioProcessor that the plug-in processor owns and calls but never shows to a host:
    the sequencer and the synthesis processors. Only naming, preparing and processing are theirs;
    everything a host would ask for is inert here. */
class InternalProcessor : public juce::AudioProcessor
{
public:
    using juce::AudioProcessor::AudioProcessor;

    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<double>&, juce::MidiBuffer&) override {}
    using juce::AudioProcessor::processBlock;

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
};

} // namespace orbo::vintor
