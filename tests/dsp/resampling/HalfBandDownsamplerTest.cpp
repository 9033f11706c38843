#include "dsp/resampling/HalfBandDownsampler.h"
#include "synth/SynthOversampler.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace orbo::dsp
{
namespace
{

// The way down must give exactly what juce::dsp::Oversampling gives for the same oversampled
// audio, for the synthesis' own stage designs (2x and 4x), any channel count and blocks of
// changing length, including a silence long enough for every state to come to rest (where the
// filtering is skipped) and the sound that follows it; with the paths in narrow registers and,
// where the processor has them, side by side in AVX and AVX-512 registers (channel counts that
// fill groups of four and eight partly, wholly, and two and three of them side by side).
TEST (HalfBandDownsampler, MatchesTheOversamplersWayDownExactly)
{
    constexpr size_t maximumBlockSize = 96;

    for (const auto registers : { HalfBandDownsampler::Registers::narrow, HalfBandDownsampler::Registers::avx, HalfBandDownsampler::Registers::avx512 })
        for (const int numStages : { 1, 2 })
            for (const size_t numChannels : { 1, 2, 5, 10, 16, 24 })
            {
                auto reference = vintor::SynthOversampler::makeOversampling (numStages, numChannels);
                auto& oversampling = *reference;
                oversampling.initProcessing (maximumBlockSize);

                const auto designs = vintor::SynthOversampler::downsamplingStages (numStages);
                ASSERT_EQ (designs.size(), (size_t) numStages);
                const auto fraction = vintor::SynthOversampler::fractionalDelayOf (oversampling);

                HalfBandDownsampler downsampler;
                downsampler.prepare (designs, numChannels, maximumBlockSize, fraction, registers);
                ASSERT_TRUE (downsampler.canProcess());

                std::mt19937 random (7);
                std::uniform_real_distribution<float> sample (-1.0f, 1.0f);
                juce::AudioBuffer<float> expected ((int) numChannels, (int) maximumBlockSize), actual (expected);
                juce::AudioBuffer<float> oversampled ((int) numChannels, (int) maximumBlockSize << numStages);

                std::vector<size_t> lengths { 96, 1, 37, 96, 64 };
                const auto numSoundingBlocks = lengths.size() - 1;
                lengths.insert (lengths.end(), 40, 96); // silence
                lengths.insert (lengths.end(), { 5, 96, 37 });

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
                                << "registers " << (int) registers << ", " << numStages << " stages, " << numChannels << " channels, block " << block << ", channel " << c << ", sample " << i;
                }
            }
}

} // namespace
} // namespace orbo::dsp
