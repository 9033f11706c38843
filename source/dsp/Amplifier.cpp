/*
 * Applies a smoothed gain and an equal-power pan to a block in place. process() updates the two
 * ramps, then cuts the block into pieces of at most pieceLength samples. For each piece,
 * processPiece() asks fillGains(), and for a stereo piece also fillPanGains(), for either one
 * constant or a scratch row of per-sample gains, then picks the multiplication loop that fits.
 * advance() and the bypassed path of process() step the ramps by the samples that would have been
 * processed, so the smoothing stays in time with the audio. prepare() must run first: with a zero
 * maximum block size, process() and advance() do nothing.
 */
#include "dsp/Amplifier.h"

#include "dsp/AlsoBuiltFor.h"
#include "dsp/EqualPowerGains.h"

#include <algorithm>

namespace orbo
{
void Amplifier::Parameters::resetSmoothing (double newSampleRate, double seconds) noexcept
{
    // Both ramps take one length, so gain and pan settle over the same time.
    const auto length = rampLengthFor (newSampleRate, seconds);
    gain.resetRamp (length);
    pan.resetRamp (length);
}

void Amplifier::prepare (const juce::dsp::ProcessSpec& spec)
{
    const auto channels = (size_t) spec.numChannels;
    const auto samples = (size_t) spec.maximumBlockSize;

    numChannels = channels;
    maximumBlockSize = samples;
    parameters.prepareSmoothing (spec.sampleRate);
}

ORBO_ALSO_BUILT_FOR ("avx2")
bool Amplifier::fillGains (size_t n, size_t offset, float& constantGain) noexcept
{
    auto& gain = parameters.gain;
    // The modulation block is indexed from the start of the whole block, so the piece at offset
    // 256 reads modulation samples from 256 on.
    const auto* modulation = gainModulation.connected ? gainModulation.block.getChannelPointer (0) + offset : nullptr;

    // g = clamp (gain + modulation, 0, maximum); the level factor of this system is always 1.
    const auto limit = [maximum = maximumGain] (float g) { return std::max (std::min (g, maximum), 0.0f); };

    // The limit applies even to a constant: with maximumGain 1, a gain of 0.8 plus a modulation of
    // 0.5 gives 1.0.
    if (! gain.isRamping() && (modulation == nullptr || gainModulation.isConstant (offset, n)))
    {
        const auto g = gain.getCurrentValue();
        constantGain = limit (modulation != nullptr ? g + modulation[0] : g);
        return false;
    }

    // g + modulation, limited, in one pass over the piece.
    auto* gains = scratch[0].data();
    if (! gain.isRamping())
    {
        const auto g = gain.getCurrentValue();
        for (size_t i = 0; i < n; ++i)
            gains[i] = limit (g + modulation[i]);
        return true;
    }

    // nextValue() steps the ramp once per sample, so a ramping gain moves on by exactly n over the
    // piece.
    for (size_t i = 0; i < n; ++i)
        gains[i] = gain.nextValue();

    if (modulation != nullptr)
        for (size_t i = 0; i < n; ++i)
            gains[i] = limit (gains[i] + modulation[i]);
    else
        for (size_t i = 0; i < n; ++i)
            gains[i] = limit (gains[i]);

    return true;
}

ORBO_ALSO_BUILT_FOR ("avx2")
bool Amplifier::fillPanGains (size_t n, size_t offset, float& constantLeft, float& constantRight) noexcept
{
    auto& pan = parameters.pan;
    const auto* modulation = panModulation.connected ? panModulation.block.getChannelPointer (0) + offset : nullptr;
    const auto width = panModulation.width();

    if (! pan.isRamping() && (modulation == nullptr || panModulation.isConstant (offset, n)))
    {
        auto p = pan.getCurrentValue();
        if (modulation != nullptr)
            p += width * modulation[0];

        const auto gains = dsp::EqualPowerGains::at (p); // clamps to -1..1
        constantLeft = gains.first;
        constantRight = gains.second;
        return false;
    }

    auto* left = scratch[1].data();
    auto* right = scratch[2].data();

    for (size_t i = 0; i < n; ++i)
    {
        auto p = pan.nextValue();
        if (modulation != nullptr)
            p += width * modulation[i];

        const auto gains = dsp::EqualPowerGains::at (p);
        left[i] = gains.first;
        right[i] = gains.second;
    }

    return true;
}

void Amplifier::process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept
{
    auto block = context.getOutputBlock();
    jassert (block.getNumChannels() <= numChannels);
    const auto n = block.getNumSamples();

    parameters.gain.updateNonNegative();
    parameters.pan.updateBipolar();

    // Bypassed, the audio is untouched, but the ramps move on by n so a later block resumes where
    // the smoothing would have been.
    if (context.isBypassed)
    {
        parameters.gain.advance (n);
        parameters.pan.advance (n);
        return;
    }

    if (maximumBlockSize == 0)
        return;

    // For n = 600 the pieces are 256, 256 and 88 samples at offsets 0, 256 and 512, each fitting
    // the scratch rows.
    for (size_t offset = 0; offset < n; offset += pieceLength)
        processPiece (block.getSubBlock (offset, std::min (pieceLength, n - offset)), offset);
}

void Amplifier::advance (size_t n, size_t channels) noexcept
{
    parameters.gain.updateNonNegative();
    parameters.pan.updateBipolar();

    // process() steps the gain ramp once per sample, the pan ramp only for a stereo block.
    if (std::min (channels, numChannels) == 0 || maximumBlockSize == 0)
        return;

    parameters.gain.advance (n);
    if (std::min (channels, numChannels) == 2)
        parameters.pan.advance (n);
}

ORBO_ALSO_BUILT_FOR ("avx2")
void Amplifier::processPiece (juce::dsp::AudioBlock<float> block, size_t offset) noexcept
{
    const auto n = block.getNumSamples();
    const auto channels = std::min (block.getNumChannels(), numChannels);
    if (channels == 0 || n == 0)
        return;

    // Every channel gets the same gain; a stereo pair also its pan gain, applied after it.
    float constantGain = 0.0f;
    const auto gainVaries = fillGains (n, offset, constantGain);
    const auto* gains = scratch[0].data();

    const bool stereo = channels == 2;
    float panGains[2] = { 1.0f, 1.0f };
    // The && leaves fillPanGains uncalled for any block that is not a pair, so the pan ramp is
    // stepped only for stereo, as advance() expects.
    const auto panVaries = stereo && fillPanGains (n, offset, panGains[0], panGains[1]);

    for (size_t channel = 0; channel < channels; ++channel)
    {
        auto* x = block.getChannelPointer (channel);
        // Only a stereo block reads these; the row index stays within the three rows for any
        // channel count.
        const auto* panGain = scratch[channel < 2 ? 1 + channel : 1].data();
        const auto constantPan = panGains[channel < 2 ? channel : 0];

        if (! stereo)
        {
            if (gainVaries)
                for (size_t i = 0; i < n; ++i)
                    x[i] *= gains[i];
            else if (constantGain != 1.0f) // x * 1 is x
                for (size_t i = 0; i < n; ++i)
                    x[i] *= constantGain;
        }
        else if (gainVaries)
        {
            // Every stereo branch multiplies by the gain first and the pan second, so a varying
            // and a constant gain round the same way.
            if (panVaries)
                for (size_t i = 0; i < n; ++i)
                    x[i] = (x[i] * gains[i]) * panGain[i];
            else
                for (size_t i = 0; i < n; ++i)
                    x[i] = (x[i] * gains[i]) * constantPan;
        }
        else if (constantGain == 1.0f) // x * 1 is x
        {
            if (panVaries)
                for (size_t i = 0; i < n; ++i)
                    x[i] *= panGain[i];
            else
                for (size_t i = 0; i < n; ++i)
                    x[i] *= constantPan;
        }
        else
        {
            if (panVaries)
                for (size_t i = 0; i < n; ++i)
                    x[i] = (x[i] * constantGain) * panGain[i];
            else
                for (size_t i = 0; i < n; ++i)
                    x[i] = (x[i] * constantGain) * constantPan;
        }
    }
}

} // namespace orbo
