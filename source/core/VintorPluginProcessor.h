#pragma once

#include "core/CallbackGate.h"
#include "core/DependencyManager.h"
#include "core/HostProgramAnnouncer.h"
#include "core/MessageThreadExclusion.h"

#include <juce_audio_processors/juce_audio_processors.h>

/** The one juce::AudioProcessor that the host sees. It declares the buses (no input; the stereo
    outputs "Master", then "Kick", "Drum", "Snare" and "Cymbal", only "Master" enabled at first),
    owns the dependency manager that builds every long-lived object, and forwards each block to the
    sequencer processor and then to the synthesis processor. It writes and reads the host's state
    block, answers the host's program list from the preset manager and tells the host when the
    current program or the list changes. A state or program that the host sets, from whichever
    thread it calls, is finished on that thread before the call returns: the next block plays it,
    whether or not the message loop runs in between. No call of the host waits for the message
    thread longer than `MessageThreadExclusion::bound`: a host thread that cannot hold it off (the
    message thread waits for that thread) leaves the editor's model to follow on the message
    thread. Its message-thread callbacks (timers, asynchronous updates) run only between the end
    of its construction and the start of its destruction (`callbackGate`), so a host may build and
    destroy it on a thread of its own beside a message thread that is busy. It holds no audio
    logic. */
class VintorPluginProcessor : public juce::AudioProcessor
{
public:
    VintorPluginProcessor();
    ~VintorPluginProcessor() override;

    const juce::String getName() const override;
    void prepareToPlay (double sampleRate, int maximumBlockSize) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) noexcept override;
    void processBlock (juce::AudioBuffer<double>& buffer, juce::MidiBuffer& midi) noexcept override;

    /** Hosts switch offline rendering (an export, freewheeling) from block to block, on the audio
        thread: the flag reaches both sub-processors at once, as atomic stores only. */
    void setNonRealtime (bool isNonRealtime) noexcept override;

    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    bool isMidiEffect() const override;
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;
    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;
    void getStateInformation (juce::MemoryBlock& destination) override;
    void setStateInformation (const void* data, int sizeInBytes) override;
    bool isBusesLayoutSupported (const BusesLayout& layout) const override;

    /** Every long-lived object of this instance; the editor takes its models from here. */
    orbo::vintor::DependencyManager& getDependencies() noexcept { return dependencies; }

private:
    // Held while the object graph is built and while it is destroyed, when the host does either
    // off the plug-in's message thread and the message thread answers (one that waits for the
    // host's thread runs none of the instance's callbacks meanwhile); declared first so that it
    // is released last.
    orbo::MessageThreadExclusion lifetimeExclusion;

    // Opened once everything is built, closed before anything goes: a message thread that did not
    // answer runs none of the instance's callbacks on an object being built or destroyed.
    orbo::CallbackGate callbackGate { orbo::CallbackGate::State::building };

    orbo::vintor::DependencyManager dependencies;
    orbo::vintor::SequencerProcessor& sequencerProcessor;
    orbo::vintor::SynthProcessor& synthProcessor;
    orbo::presets::PresetManager& presetManager;
    orbo::vintor::StateManager& stateManager;
    orbo::vintor::HostProgramAnnouncer programAnnouncer;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VintorPluginProcessor)
};
