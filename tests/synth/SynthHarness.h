#pragma once

#include "core/AudioProcessorValueTreeState.h"
#include "core/VintorPluginProcessor.h"
#include "state/Settings.h"

#include <functional>
#include <vector>

namespace orbo::vintor::test
{

/** One MIDI event of a rendering, at an absolute sample position. */
struct TimedMessage
{
    int samplePosition;
    juce::MidiMessage message;
};

inline TimedMessage noteOn (int samplePosition, int note, juce::uint8 velocity = 127)
{
    return { samplePosition, juce::MidiMessage::noteOn (10, note, velocity) };
}

inline TimedMessage noteOff (int samplePosition, int note)
{
    return { samplePosition, juce::MidiMessage::noteOff (10, note) };
}

inline TimedMessage controller (int samplePosition, int number, int value)
{
    return { samplePosition, juce::MidiMessage::controllerEvent (10, number, value) };
}

/** A plug-in instance driven as a host drives it: the first `numOutputBuses` stereo outputs
    enabled, the oversampling setting chosen, prepared, then fed blocks with MIDI. */
class SynthHarness
{
public:
    static constexpr double sampleRate = 48000.0;
    static constexpr int blockSize = 512;

    explicit SynthHarness (int numOutputBuses = 5, int oversamplingExponent = 0, int preparedBlockSize = blockSize,
                           double hostSampleRate = sampleRate)
    {
        auto layout = processor.getBusesLayout();
        for (int bus = 0; bus < layout.outputBuses.size(); ++bus)
            layout.outputBuses.getReference (bus) = bus < numOutputBuses ? juce::AudioChannelSet::stereo()
                                                                        : juce::AudioChannelSet::disabled();
        processor.setBusesLayout (layout);

        setOversampling (oversamplingExponent);
        processor.prepareToPlay (hostSampleRate, preparedBlockSize);
    }

    DependencyManager& dependencies() { return processor.getDependencies(); }

    /** Writes the setting as the editor or a state would; the next block takes it. */
    void setOversampling (int exponent) { dependencies().settings.oversamplingFactor = AtomicWrapper<int> (exponent); }

    /** Sets a parameter to a plain value, as the host would. */
    void setParameter (const juce::String& id, float plainValue)
    {
        auto* parameter = dependencies().parameterState.getParameter (id);
        jassert (parameter != nullptr);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
    }

    /** Sets a parameter to a normalised value (0..1), as the host would. */
    void setNormalisedParameter (const juce::String& id, float normalisedValue)
    {
        auto* parameter = dependencies().parameterState.getParameter (id);
        jassert (parameter != nullptr);
        parameter->setValueNotifyingHost (normalisedValue);
    }

    /** Renders numSamples samples in blocks whose sizes nextBlockSize chooses (the prepared size
        when none is given); returns every output channel. */
    juce::AudioBuffer<float> render (int numSamples,
                                     const std::vector<TimedMessage>& messages = {},
                                     std::function<int()> nextBlockSize = {})
    {
        const auto numChannels = processor.getTotalNumOutputChannels();
        juce::AudioBuffer<float> output (numChannels, numSamples);
        output.clear();

        for (int start = 0; start < numSamples;)
        {
            const auto length = std::min (nextBlockSize ? nextBlockSize() : blockSize, numSamples - start);
            juce::AudioBuffer<float> block (numChannels, length);
            block.clear();

            juce::MidiBuffer midi;
            for (const auto& timed : messages)
                if (timed.samplePosition >= start && timed.samplePosition < start + length)
                    midi.addEvent (timed.message, timed.samplePosition - start);

            processor.processBlock (block, midi);

            for (int channel = 0; channel < numChannels; ++channel)
                output.copyFrom (channel, start, block, channel, 0, length);

            start += length;
        }

        return output;
    }

    VintorPluginProcessor processor;
};

/** The largest magnitude of a channel over a range of samples. */
inline float peak (const juce::AudioBuffer<float>& buffer, int channel, int start = 0, int length = -1)
{
    if (length < 0)
        length = buffer.getNumSamples() - start;

    return buffer.getMagnitude (channel, start, length);
}

/** The last sample that is not exactly zero, or -1. */
inline int lastSoundingSample (const juce::AudioBuffer<float>& buffer, int channel)
{
    for (int i = buffer.getNumSamples(); --i >= 0;)
        if (buffer.getSample (channel, i) != 0.0f)
            return i;

    return -1;
}

} // namespace orbo::vintor::test
