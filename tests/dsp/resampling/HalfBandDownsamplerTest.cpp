#include "dsp/resampling/HalfBandDownsampler.h"
#include "synth/SynthOversampler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace orbo::dsp
{
namespace
{

/** The oversampler of the given down stages (its up stages the same designs). */
std::unique_ptr<juce::dsp::Oversampling<float>> oversamplingOf (const std::vector<HalfBandDownsampler::StageDesign>& designs, size_t numChannels)
{
    auto oversampling = std::make_unique<juce::dsp::Oversampling<float>> (numChannels);
    oversampling->clearOversamplingStages();
    oversampling->setUsingIntegerLatency (true);
    for (const auto& d : designs)
        oversampling->addOversamplingStage (juce::dsp::Oversampling<float>::filterHalfBandPolyphaseIIR, d.transitionWidth, d.stopbandDecibels,
                                            d.transitionWidth, d.stopbandDecibels);
    return oversampling;
}

/** The way down must give exactly what juce::dsp::Oversampling gives for the same oversampled
    audio, for any channel count (groups of eight filled partly, wholly, and two and three of them
    side by side) and blocks of changing length, including a silence long enough for every state
    to come to rest (where the filtering is skipped) and the sound that follows it. */
void expectTheOversamplersWayDown (const std::vector<HalfBandDownsampler::StageDesign>& designs, size_t numChannels)
{
    constexpr size_t maximumBlockSize = 96;
    const auto numStages = (int) designs.size();
    auto reference = oversamplingOf (designs, numChannels);
    auto& oversampling = *reference;
    oversampling.initProcessing (maximumBlockSize);
    const auto fraction = vintor::SynthOversampler::fractionalDelayOf (oversampling);

    HalfBandDownsampler downsampler;
    downsampler.prepare (designs, numChannels, maximumBlockSize, fraction);
    ASSERT_TRUE (downsampler.canProcess());

    std::mt19937 random (7);
    std::uniform_real_distribution<float> sample (-1.0f, 1.0f);
    juce::AudioBuffer<float> expected ((int) numChannels, (int) maximumBlockSize), actual (expected);
    juce::AudioBuffer<float> oversampled ((int) numChannels, (int) maximumBlockSize << numStages);

    std::vector<size_t> lengths { 96, 1, 37, 39, 96, 64 }; // whole fours of outputs and 1, 2 or 3 beyond
    const auto numSoundingBlocks = lengths.size() - 1;
    lengths.insert (lengths.end(), 40, 96); // silence
    lengths.insert (lengths.end(), { 5, 96, 3, 37 });

    for (size_t block = 0; block < lengths.size(); ++block)
    {
        const auto length = lengths[block];
        const auto silent = block >= numSoundingBlocks && block < numSoundingBlocks + 41;
        // Oversampled content with a quiet tail, so that states also decay towards zero.
        juce::dsp::AudioBlock<float> host (expected);
        auto hostBlock = host.getSubBlock (0, length);
        hostBlock.clear();
        auto up = oversampling.processSamplesUp (hostBlock);
        for (size_t c = 0; c < numChannels; ++c)
            for (size_t i = 0; i < up.getNumSamples(); ++i)
                up.setSample ((int) c, (int) i, silent ? 0.0f : sample (random) * (c == 0 ? 1.0f : 1.0e-9f));

        juce::dsp::AudioBlock<float> copy (oversampled);
        auto copyBlock = copy.getSubBlock (0, up.getNumSamples());
        copyBlock.copyFrom (up);

        oversampling.processSamplesDown (hostBlock);
        auto actualBlock = juce::dsp::AudioBlock<float> (actual).getSubBlock (0, length);
        downsampler.process (copyBlock, actualBlock);

        for (size_t c = 0; c < numChannels; ++c)
            for (size_t i = 0; i < length; ++i)
                ASSERT_EQ (actualBlock.getSample ((int) c, (int) i), hostBlock.getSample ((int) c, (int) i))
                    << numStages << " stages, " << numChannels << " channels, block " << block << ", channel " << c << ", sample " << i;
    }
}

TEST (HalfBandDownsampler, MatchesTheOversamplersWayDownExactly)
{
    // The synthesis' own stage designs (2x and 4x).
    for (const int numStages : { 1, 2 })
        for (const size_t numChannels : { 1, 2, 5, 10, 16, 24, 40 })
        {
            SCOPED_TRACE (numChannels);
            expectTheOversamplersWayDown (vintor::SynthOversampler::downsamplingStages (numStages), numChannels);
        }
}

TEST (HalfBandDownsampler, MatchesTheOversamplerWithPathsOfUnequalLength)
{
    // A design with an odd number of sections, so that the direct path has one more than the
    // delayed path, and a whole latency (no fraction).
    HalfBandDownsampler::StageDesign uneven {};
    bool found = false;
    for (int width = 5; width <= 25 && ! found; ++width)
        for (int decibels = -50; decibels >= -110 && ! found; decibels -= 5)
        {
            const HalfBandDownsampler::StageDesign design { 0.01f * (float) width, (float) decibels };
            const auto structure = juce::dsp::FilterDesign<float>::designIIRLowpassHalfBandPolyphaseAllpassMethod (design.transitionWidth,
                                                                                                                   design.stopbandDecibels);
            const auto sections = structure.directPath.size() + structure.delayedPath.size() - 1;
            auto oversampling = oversamplingOf ({ design, design }, 1);
            HalfBandDownsampler probe;
            probe.prepare ({ design, design }, 1, 16, vintor::SynthOversampler::fractionalDelayOf (*oversampling));
            if (sections % 2 == 1 && probe.canProcess())
            {
                uneven = design;
                found = true;
            }
        }
    ASSERT_TRUE (found);

    for (const size_t numChannels : { 3, 10 })
        expectTheOversamplersWayDown ({ uneven, uneven }, numChannels);
}

TEST (HalfBandDownsampler, DelaysALowFrequencyByTheDelayItReports)
{
    // A 0.001-cycle sine (48 Hz at 48 kHz), oversampled exactly, comes out of the way down
    // phase-shifted by the reported delay: its phase against the input's, found by correlating
    // whole periods with a sine and a cosine, after the filters settled.
    constexpr double frequency = 0.001;
    constexpr size_t settle = 4000, measured = 4000, blockSize = 500;

    for (const int numStages : { 1, 2 })
    {
        auto oversampling = oversamplingOf (vintor::SynthOversampler::downsamplingStages (numStages), 1);
        oversampling->initProcessing (blockSize);
        HalfBandDownsampler downsampler;
        downsampler.prepare (vintor::SynthOversampler::downsamplingStages (numStages), 1, blockSize,
                             vintor::SynthOversampler::fractionalDelayOf (*oversampling));

        const auto factor = (size_t) 1 << numStages;
        juce::AudioBuffer<float> oversampled (1, (int) (blockSize * factor)), output (1, (int) blockSize);
        double inPhase = 0.0, quadrature = 0.0;

        for (size_t start = 0; start < settle + measured; start += blockSize)
        {
            for (size_t i = 0; i < blockSize * factor; ++i)
                oversampled.setSample (0, (int) i, (float) std::sin (juce::MathConstants<double>::twoPi * frequency
                                                                     * ((double) start + (double) i / (double) factor)));
            juce::dsp::AudioBlock<float> in (oversampled), out (output);
            downsampler.process (in, out);

            for (size_t i = 0; i < blockSize && start >= settle; ++i)
            {
                const auto angle = juce::MathConstants<double>::twoPi * frequency * (double) (start + i);
                inPhase += output.getSample (0, (int) i) * std::sin (angle);
                quadrature += output.getSample (0, (int) i) * std::cos (angle);
            }
        }

        const auto delay = std::atan2 (-quadrature, inPhase) / (juce::MathConstants<double>::twoPi * frequency);
        EXPECT_NEAR (downsampler.getDelay(), delay, 0.01) << numStages << " stages";
        EXPECT_GT (downsampler.getDelay(), 1.0) << numStages << " stages";
    }
}

} // namespace
} // namespace orbo::dsp
