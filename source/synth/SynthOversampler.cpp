/*
 * Builds the oversampling chain for one setting. JUCE's half-band IIR oversampler does the way up.
 * A separate downsampler, prepared from the same stage designs and the oversampler's fractional
 * delay, does the way down when it can, and JUCE's way down is used otherwise. While only silence
 * has ever come in, upsample() hands out a cleared buffer instead of filtering. Each instance
 * takes a serial number from a process-wide atomic counter.
 */
#include "synth/SynthOversampler.h"

#include "dsp/Silence.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace orbo::vintor
{
namespace
{
    // Up to two half-band stages, so the factor is 1, 2 or 4.
    constexpr int maximumExponent = 2;

    // fetch_add keeps the numbers unique across threads; the first oversampler gets 1.
    std::atomic<std::uint64_t> nextSerialNumber { 1 };
}

std::vector<SynthOversampler::StageDesign> SynthOversampler::stageDesigns (int exponent)
{
    std::vector<StageDesign> designs;

    // Setting 1 gives one stage (up 0.05 and -90 dB, down 0.06 and -75 dB); setting 2 adds a
    // second (0.1 and -80 dB, 0.12 and -65 dB). Settings are clamped, so negative ones give no
    // stages.
    for (int stage = 0; stage < std::clamp (exponent, 0, maximumExponent); ++stage)
    {
        const auto widthScale = stage == 0 ? 0.5f : 1.0f;
        designs.push_back ({ 0.1f * widthScale, -90.0f + 10.0f * (float) stage,
                             0.12f * widthScale, -75.0f + 10.0f * (float) stage });
    }

    return designs;
}

std::vector<orbo::dsp::HalfBandDownsampler::StageDesign> SynthOversampler::downsamplingStages (int exponent)
{
    std::vector<orbo::dsp::HalfBandDownsampler::StageDesign> stages;
    for (const auto& design : stageDesigns (exponent))
        stages.push_back ({ design.downTransitionWidth, design.downStopbandDecibels });
    return stages;
}

std::unique_ptr<juce::dsp::Oversampling<float>> SynthOversampler::makeOversampling (int exponent, size_t channels)
{
    auto oversampling = std::make_unique<juce::dsp::Oversampling<float>> (channels);
    oversampling->clearOversamplingStages();
    oversampling->setUsingIntegerLatency (true);

    for (const auto& design : stageDesigns (exponent))
        oversampling->addOversamplingStage (juce::dsp::Oversampling<float>::filterHalfBandPolyphaseIIR,
                                            design.upTransitionWidth, design.upStopbandDecibels,
                                            design.downTransitionWidth, design.downStopbandDecibels);

    return oversampling;
}

float SynthOversampler::fractionalDelayOf (juce::dsp::Oversampling<float>& oversampling)
{
    // The latency of the filters alone is what the oversampler reports without integer latency.
    oversampling.setUsingIntegerLatency (false);
    const auto filterLatency = oversampling.getLatencyInSamples();
    oversampling.setUsingIntegerLatency (true);

    // A filter latency of 3.3 gives 0.7. A latency of 3.6 gives 0.4, which is raised to 1.4 for
    // lying under 0.618. A whole latency gives 1.0, meaning no delay, so the result is 0.
    auto fraction = 1.0f - (filterLatency - std::floor (filterLatency));
    if (fraction == 1.0f)
        return 0.0f;

    return fraction < 0.618f ? fraction + 1.0f : fraction;
}

SynthOversampler::SynthOversampler (int exponentToUse, size_t channels, double sampleRate, int blockSize)
    : exponent (std::clamp (exponentToUse, 0, maximumExponent)),
      numChannels (channels),
      hostSampleRate (sampleRate),
      hostBlockSize (std::max (blockSize, 1)),
      serialNumber (nextSerialNumber.fetch_add (1))
{
    if (exponent == 0)
        return;

    oversampling = makeOversampling (exponent, numChannels);
    oversampling->initProcessing ((size_t) hostBlockSize);

    downsampler.prepare (downsamplingStages (exponent), numChannels, (size_t) hostBlockSize, fractionalDelayOf (*oversampling));

    // The voices render straight into the oversampled block, so only the way down delays them:
    // the oversampler's own latency (up and down) would overstate it by the way up's share.
    latency = (int) std::lround (downsampler.getDelay());
    // Sized for the whole render block, so every sub-block handed out below fits.
    restingImage.setSize ((int) numChannels, getRenderBlockSize());
    restingImage.clear();
}

SynthOversampler::Image SynthOversampler::upsample (const juce::dsp::AudioBlock<float>& channels, bool holdsZeros) noexcept
{
    jassert (oversampling != nullptr && channels.getNumChannels() <= numChannels
             && channels.getNumSamples() <= (size_t) hostBlockSize);

    // The caller's holdsZeros spares scanning the block.
    const auto silent = holdsZeros || orbo::dsp::isSilent (channels);
    const auto numOversampled = channels.getNumSamples() * (size_t) getFactor();

    // JUCE's own way down reads its own buffers, so the stand-in serves only the fast way down.
    if (silent && upsamplerAtRest && downsampler.canProcess())
    {
        auto image = juce::dsp::AudioBlock<float> (restingImage).getSubBlock (0, numOversampled)
                                                                 .getSubsetChannelBlock (0, channels.getNumChannels());
        image.clear();
        return { image, true };
    }

    // Once a non-silent block has gone through, the filters hold state and the short cut stays off
    // for this object's life; a silent block keeps it on.
    upsamplerAtRest = upsamplerAtRest && silent;
    return { oversampling->processSamplesUp (channels), false };
}

void SynthOversampler::downsample (const juce::dsp::AudioBlock<float>& oversampled, juce::dsp::AudioBlock<float>& output) noexcept
{
    jassert (oversampling != nullptr);

    if (downsampler.canProcess())
        downsampler.process (oversampled, output);
    else
        oversampling->processSamplesDown (output);
}

} // namespace orbo::vintor
