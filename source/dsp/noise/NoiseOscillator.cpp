/*
 * Runs the selected generator over a block. process() reads the settings, then writes white noise
 * through its stream, with the level applied per sample, or writes other types through generate()
 * followed by the level's gain, and copies channel 0 to the others. advance() moves the generator
 * and the level on by as many samples without writing anything; its second overload leaves pink
 * steps in a DeferredNoiseSteps to be taken later.
 */
#include "dsp/noise/NoiseOscillator.h"

namespace orbo
{

void NoiseOscillator::Parameters::resetSmoothing (double newSampleRate, double seconds) noexcept
{
    level.resetRamp (rampLengthFor (newSampleRate, seconds));
}

void NoiseOscillator::Parameters::startAtSettings() noexcept
{
    level.startAtNextSetting();
}

void NoiseOscillator::process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept
{
    auto block = context.getOutputBlock();
    const auto n = block.getNumSamples();
    updateSettings();

    // A bypassed block still moves the level's ramp on by n samples, but the generator stays where
    // it is.
    if (context.isBypassed)
    {
        parameters.level.advance (n);
        return;
    }

    if (block.getNumChannels() == 0)
        return;

    // White noise gets its gain in the loop that draws it.
    auto* samples = block.getChannelPointer (0);
    if (parameters.type.current == whiteNoise)
    {
        // The stream multiplies each sample by the level, so there is no applyGain pass here.
        writeStream<dsp::noise::White> (samples, n);
    }
    else
    {
        generate (samples, n);
        parameters.level.applyGain (block.getSingleChannelBlock (0));
    }

    // Channels from 1 up get a copy of channel 0, so every channel holds the same noise.
    for (size_t channel = 1; channel < block.getNumChannels(); ++channel)
        juce::FloatVectorOperations::copy (block.getChannelPointer (channel), samples, (int) n);
}

void NoiseOscillator::advance (size_t n) noexcept
{
    updateSettings();
    generate (nullptr, n);
    parameters.level.advance (n);
}

void NoiseOscillator::advance (size_t numSamples, DeferredNoiseSteps& deferred) noexcept
{
    updateSettings();
    // Pink leaves its steps to `deferred`, but the level still moves on now, keeping it in step
    // with the samples.
    if (parameters.type.current == pinkNoise)
        deferred.defer (pink, numSamples);
    else
        generate (nullptr, numSamples);
    parameters.level.advance (numSamples);
}

void NoiseOscillator::updateSettings() noexcept
{
    parameters.type.update (silence);
    parameters.level.updateNonNegative();
}

void NoiseOscillator::generate (float* samples, size_t n) noexcept
{
    const auto run = [samples, n] (auto& generator)
    {
        if (samples != nullptr)
            for (size_t i = 0; i < n; ++i)
                samples[i] = (float) generator.nextSample();
        else
            for (size_t i = 0; i < n; ++i)
                generator.nextSample();
    };

    // Generators that make whole blocks at once, or move on without making them.
    const auto fillOrDiscard = [samples, n] (auto& generator)
    {
        // fill() and discard() leave the generator where n nextSample() calls would; discard()
        // skips computing the values.
        if (samples != nullptr)
            generator.fill (samples, n);
        else
            generator.discard (n);
    };

    switch (parameters.type.current)
    {
        case whiteNoise:         run (white); break;
        case pinkNoise:          fillOrDiscard (pink); break;
        case gaussianWhiteNoise: fillOrDiscard (gaussianWhite); break;
        // Silence, or any other type, writes zeros and moves no generator on.
        default:
            if (samples != nullptr)
                juce::FloatVectorOperations::clear (samples, (int) n);
            break;
    }
}

} // namespace orbo
