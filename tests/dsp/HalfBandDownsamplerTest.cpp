/*
 * Checks that HalfBandDownsampler, given the down-side designs of the same half-band polyphase IIR
 * stages, reproduces juce::dsp::Oversampling's way down bit for bit. For each stage and channel
 * count, the oversampler takes a cleared host block up. The test then overwrites the oversampled
 * samples with noise and copies them. The oversampler brings them down into the host block, while
 * the downsampler brings the copy into its own buffer. A second one-channel oversampler, without
 * integer latency, only reports the stages' latency, from which the downsampler's fraction is
 * derived.
 */
#include "dsp/HalfBandDownsampler.h"

#include <gtest/gtest.h>

#include <random>

namespace orbo::dsp
{
namespace
{

// The way down must give exactly what juce::dsp::Oversampling gives for the same oversampled
// audio, for one and two stages, any channel count and blocks of changing length.
TEST (HalfBandDownsampler, MatchesTheOversamplersWayDownExactly)
{
    constexpr size_t maximumBlockSize = 96;

    for (const int numStages : { 1, 2 })
        for (const size_t numChannels : { 1, 2, 5, 10 })
        {
            juce::dsp::Oversampling<float> oversampling (numChannels), filterLatency (1);
            oversampling.clearOversamplingStages();
            filterLatency.clearOversamplingStages();
            oversampling.setUsingIntegerLatency (true);
            std::vector<HalfBandDownsampler::StageDesign> designs;

            for (int stage = 0; stage < numStages; ++stage)
            {
                // Stage 0 gets half the transition widths, and each further stage 10 dB less
                // attenuation. Stage 0 is 0.05 and -90 dB up, 0.06 and -75 dB down; stage 1 is 0.1
                // and -80 dB up, 0.12 and -65 dB down.
                const auto scale = stage == 0 ? 0.5f : 1.0f;
                for (auto* o : { &oversampling, &filterLatency })
                    o->addOversamplingStage (juce::dsp::Oversampling<float>::filterHalfBandPolyphaseIIR,
                                             0.1f * scale, -90.0f + 10.0f * (float) stage, 0.12f * scale, -75.0f + 10.0f * (float) stage);
                // Only the down side is handed over, since the downsampler runs only the way down.
                designs.push_back ({ 0.12f * scale, -75.0f + 10.0f * (float) stage });
            }
            oversampling.initProcessing (maximumBlockSize);

            const auto latency = filterLatency.getLatencyInSamples();
            // One minus the fractional part of the latency, then moved to at least 0.618. A
            // latency of 3.3 gives 0.7, which is kept; 3.5 gives 0.5, which becomes 1.5; a
            // whole-number latency gives 1, which becomes 0.
            auto fraction = 1.0f - (latency - std::floor (latency));
            fraction = fraction == 1.0f ? 0.0f : (fraction < 0.618f ? fraction + 1.0f : fraction);

            HalfBandDownsampler downsampler;
            downsampler.prepare (designs, numChannels, maximumBlockSize, fraction);
            ASSERT_TRUE (downsampler.canProcess());

            std::mt19937 random (7);
            std::uniform_real_distribution<float> sample (-1.0f, 1.0f);
            juce::AudioBuffer<float> expected ((int) numChannels, (int) maximumBlockSize), actual (expected);
            // Room for the largest oversampled block: 96 << 2 = 384 samples with two stages.
            juce::AudioBuffer<float> oversampled ((int) numChannels, (int) maximumBlockSize << numStages);

            for (const size_t length : { 96, 1, 37, 96, 64 })
            {
                // Oversampled content with a quiet tail, so that states also decay towards zero.
                juce::dsp::AudioBlock<float> host (expected);
                auto hostBlock = host.getSubBlock (0, length);
                hostBlock.clear();
                auto up = oversampling.processSamplesUp (hostBlock);
                for (size_t c = 0; c < numChannels; ++c)
                    for (size_t i = 0; i < up.getNumSamples(); ++i)
                        up.setSample ((int) c, (int) i, length == 64 ? 0.0f : sample (random) * (c == 0 ? 1.0f : 1.0e-9f));

                juce::dsp::AudioBlock<float> copy (oversampled);
                auto copyBlock = copy.getSubBlock (0, up.getNumSamples());
                copyBlock.copyFrom (up);

                oversampling.processSamplesDown (hostBlock);
                auto actualBlock = juce::dsp::AudioBlock<float> (actual).getSubBlock (0, length);
                downsampler.process (copyBlock, actualBlock);

                for (size_t c = 0; c < numChannels; ++c)
                    for (size_t i = 0; i < length; ++i)
                        ASSERT_EQ (actualBlock.getSample ((int) c, (int) i), hostBlock.getSample ((int) c, (int) i))
                            << numStages << " stages, " << numChannels << " channels, channel " << c << ", sample " << i;
            }
        }
}

} // namespace
} // namespace orbo::dsp
