/*
 * Per-block work of the noise oscillator: process() fills channel 0 from the generator the type
 * selects, copies it to the other channels and then applies the smoothed level. advance() steps
 * the same generator and the level ramp by as many samples without writing anything, so a later
 * block continues the same sequence. Both refresh the type and level settings first.
 */
#include "dsp/NoiseOscillator.h"

namespace orbo
{

void NoiseOscillator::Parameters::resetSmoothing (double newSampleRate, double seconds) noexcept
{
    level.resetRamp (rampLengthFor (newSampleRate, seconds));
}

void NoiseOscillator::process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept
{
    parameters.type.update (silence);
    parameters.level.updateNonNegative();

    auto block = context.getOutputBlock();
    const auto n = block.getNumSamples();

    if (context.isBypassed)
    {
        // A bypassed block still moves the level ramp on by n samples, while the generators stay
        // where they are.
        parameters.level.skip ((int) n);
        return;
    }

    if (block.getNumChannels() == 0)
        return;

    auto* samples = block.getChannelPointer (0);
    const auto fill = [samples, n] (auto& generator)
    {
        for (size_t i = 0; i < n; ++i)
            samples[i] = (float) generator.nextSample();
    };

    // Gaussian white fills the whole run in one call; any other type, such as silence, writes
    // zeros.
    switch (parameters.type.current)
    {
        case whiteNoise:         fill (white); break;
        case gaussianWhiteNoise: gaussianWhite.fill (samples, n); break;
        case pinkNoise:          fill (pink); break;
        default:                 juce::FloatVectorOperations::clear (samples, (int) n); break;
    }

    // The later channels get copies of channel 0, so every channel carries identical noise.
    for (size_t channel = 1; channel < block.getNumChannels(); ++channel)
        juce::FloatVectorOperations::copy (block.getChannelPointer (channel), samples, (int) n);

    parameters.level.applyGain (block);
}

void NoiseOscillator::advance (size_t n) noexcept
{
    parameters.type.update (silence);
    parameters.level.updateNonNegative();

    switch (parameters.type.current)
    {
        case whiteNoise:         for (size_t i = 0; i < n; ++i) white.nextSample(); break;
        case gaussianWhiteNoise: gaussianWhite.discard (n); break;
        case pinkNoise:          for (size_t i = 0; i < n; ++i) pink.nextSample(); break;
        default:                 break;
    }

    // The level ramp moves on by n samples here, just as a processed block would move it.
    parameters.level.step (n);
}

} // namespace orbo
