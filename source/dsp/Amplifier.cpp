#include "dsp/Amplifier.h"

#include "dsp/EqualPowerGains.h"

namespace orbo
{

void Amplifier::Parameters::resetSmoothing (double newSampleRate, double seconds) noexcept
{
    const auto length = rampLengthFor (newSampleRate, seconds);
    gain.resetRamp (length);
    pan.resetRamp (length);
}

void Amplifier::prepare (const juce::dsp::ProcessSpec& spec)
{
    const auto channels = (size_t) spec.numChannels;
    const auto samples = (size_t) spec.maximumBlockSize;

    if (channels != numChannels || samples != maximumBlockSize)
    {
        numChannels = channels;
        maximumBlockSize = samples;
        workBuffer.setSize ((int) (5 * channels), (int) samples);
    }

    workBuffer.clear();
    juce::dsp::AudioBlock<float> all (workBuffer);
    gainView = all.getSubsetChannelBlock (0, channels);
    panView = all.getSubsetChannelBlock (channels, channels);
    levelView = all.getSubsetChannelBlock (2 * channels, channels);
    lowerLimitView = all.getSubsetChannelBlock (3 * channels, channels);
    upperLimitView = all.getSubsetChannelBlock (4 * channels, channels);
    levelView.fill (1.0f);
    upperLimitView.fill (maximumGain);

    parameters.prepareSmoothing (spec.sampleRate);
}

void Amplifier::fillGainView (size_t n) noexcept
{
    auto& gain = parameters.gain;
    auto gains = gainView.getSubBlock (0, n);

    if (gain.isRamping())
    {
        auto* first = gains.getChannelPointer (0);
        for (size_t i = 0; i < n; ++i)
            first[i] = gain.nextValue();

        for (size_t channel = 1; channel < gains.getNumChannels(); ++channel)
            juce::FloatVectorOperations::copy (gains.getChannelPointer (channel), first, (int) n);
    }
    else
    {
        gains.fill (gain.getCurrentValue());
    }
}

void Amplifier::fillPanView (size_t n, size_t offset) noexcept
{
    auto& pan = parameters.pan;
    auto* left = panView.getChannelPointer (0);
    auto* right = panView.getChannelPointer (1);

    if (pan.isRamping() || panModulation.connected)
    {
        for (size_t i = 0; i < n; ++i)
        {
            auto p = pan.nextValue();
            if (panModulation.connected)
                p += panModulation.width() * panModulation[offset + i];

            const auto gains = dsp::EqualPowerGains::at (p); // clamps to -1..1
            left[i] = gains.first;
            right[i] = gains.second;
        }
    }
    else
    {
        const auto gains = dsp::EqualPowerGains::at (pan.getCurrentValue());
        juce::FloatVectorOperations::fill (left, gains.first, (int) n);
        juce::FloatVectorOperations::fill (right, gains.second, (int) n);
    }
}

void Amplifier::process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept
{
    auto block = context.getOutputBlock();
    jassert (block.getNumChannels() <= numChannels);
    const auto n = block.getNumSamples();

    parameters.gain.updateNonNegative();
    parameters.pan.updateBipolar();

    if (context.isBypassed)
    {
        parameters.gain.skip ((int) n);
        parameters.pan.skip ((int) n);
        return;
    }

    if (maximumBlockSize == 0)
        return;

    // A block longer than prepared is worked through in pieces that fit the views.
    for (size_t offset = 0; offset < n; offset += maximumBlockSize)
        processPiece (block.getSubBlock (offset, std::min (maximumBlockSize, n - offset)), offset);
}

void Amplifier::processPiece (juce::dsp::AudioBlock<float> block, size_t offset) noexcept
{
    const auto n = block.getNumSamples();
    const auto channels = std::min (block.getNumChannels(), numChannels);
    if (channels == 0)
        return;

    fillGainView (n);
    const bool stereo = channels == 2;
    if (stereo)
        fillPanView (n, offset);

    for (size_t channel = 0; channel < channels; ++channel)
    {
        auto* gains = gainView.getChannelPointer (channel);
        if (gainModulation.connected)
            juce::FloatVectorOperations::add (gains, gainModulation.block.getChannelPointer (0) + offset, (int) n);

        // g = clamp (g x level, 0, maximum)
        juce::FloatVectorOperations::multiply (gains, levelView.getChannelPointer (channel), (int) n);
        juce::FloatVectorOperations::min (gains, gains, upperLimitView.getChannelPointer (channel), (int) n);
        juce::FloatVectorOperations::max (gains, gains, lowerLimitView.getChannelPointer (channel), (int) n);

        auto* samples = block.getChannelPointer (channel);
        juce::FloatVectorOperations::multiply (samples, gains, (int) n);
        if (stereo)
            juce::FloatVectorOperations::multiply (samples, panView.getChannelPointer (channel), (int) n);
    }
}

} // namespace orbo
