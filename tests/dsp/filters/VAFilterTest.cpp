#include "dsp/noise/NoiseOscillator.h"
#include "dsp/filters/VAFilter.h"
#include "dsp/simd/VectorMaths.h"
#include "dsp/Spectrum.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>

namespace orbo
{
namespace
{

constexpr double sampleRate = 48000.0;
constexpr int blockSize = 128;

/** A one-channel filter module prepared at 48 kHz, ramps settled on its first settings. */
struct FilterFixture
{
    FilterFixture (int kind, int output, float cutoff, float resonance = 0.0f)
    {
        auto& p = filter.parameters;
        p.kind.value = kind;
        p.output.value = output;
        p.cutoff.value = cutoff;
        p.resonance.value = resonance;
        filter.prepare ({ sampleRate, blockSize, 1 });
        filter.updateParameters();
        p.resetSmoothing (sampleRate, VAFilter::filterSmoothingSeconds); // jumps the first glide
    }

    /** Runs a unit sine through the module and returns the gain at its frequency. */
    double gainAt (double frequency)
    {
        const auto x = test::sine (frequency, sampleRate, 48000);
        std::vector<double> y;
        juce::AudioBuffer<float> buffer (1, blockSize);
        for (size_t start = 0; start < x.size(); start += blockSize)
        {
            std::copy (x.begin() + (long) start, x.begin() + (long) start + blockSize, buffer.getWritePointer (0));
            filter.updateParameters();
            filter.process (juce::dsp::AudioBlock<float> (buffer), false);
            y.insert (y.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + blockSize);
        }
        return test::amplitudeAt (y, frequency, sampleRate, y.size() / 2);
    }

    VAFilter filter;
};

TEST (VAFilter, FiltersWithTheSelectedKindAndResponse)
{
    EXPECT_NEAR (FilterFixture (VAFilter::firstOrder, dsp::FilterOutput::lowPass1, 1000.0f).gainAt (1000.0), 1.0 / std::sqrt (2.0), 2.0e-3);
    EXPECT_NEAR (FilterFixture (VAFilter::stateVariable, dsp::FilterOutput::bandPass2, 1000.0f, 0.5f).gainAt (1000.0), 0.5 * 24.293 + 0.707, 0.03);
    EXPECT_NEAR (FilterFixture (VAFilter::moog, dsp::FilterOutput::lowPass4, 1000.0f, 0.5f).gainAt (1000.0), 0.5, 2.0e-3);
    EXPECT_EQ (FilterFixture (VAFilter::moog, dsp::FilterOutput::bandPass2, 1000.0f).gainAt (1000.0), 0.0);
}

TEST (VAFilter, CutoffModulationIsInCentsOfTheLimitsRatio)
{
    // range 100..400 Hz: two octaves, 2400 cents; a modulation of 0.5 raises 500 Hz to 1000 Hz
    FilterFixture f (VAFilter::firstOrder, dsp::FilterOutput::lowPass1, 500.0f);
    juce::AudioBuffer<float> modulation (1, blockSize);
    juce::FloatVectorOperations::fill (modulation.getWritePointer (0), 0.5f, blockSize);
    f.filter.cutoffModulation = { true, juce::dsp::AudioBlock<float> (modulation), 100.0f, 400.0f };
    EXPECT_FLOAT_EQ (f.filter.getCutoffModulationDepth(), 2400.0f);
    EXPECT_NEAR (f.gainAt (1000.0), 1.0 / std::sqrt (2.0), 2.0e-3);

    // The depth is kept for its range: every other range, one after the other, gives its own.
    struct Range { float minimum, maximum, depth; };
    for (const auto [minimum, maximum, depth] : { Range { 100.0f, 800.0f, 3600.0f }, Range { 100.0f, 800.0f, 3600.0f }, Range { 0.0f, 400.0f, 0.0f },
                                                  Range { 200.0f, 200.0f, 0.0f }, Range { 400.0f, 100.0f, -2400.0f }, Range { 100.0f, 400.0f, 2400.0f } })
    {
        f.filter.cutoffModulation.minimum = minimum;
        f.filter.cutoffModulation.maximum = maximum;
        EXPECT_FLOAT_EQ (f.filter.getCutoffModulationDepth(), depth) << minimum << " .. " << maximum;
    }
}

TEST (VAFilter, SilenceIntoALinearFilterAtRestComesOutAsPositiveZeroAndLeavesItAtRest)
{
    // A cleared block into a module whose filters rest gives +0 (even times a negative gain),
    // whatever its gain, cutoff glide or modulation do meanwhile; a filter that sounded, or a
    // saturating kind, filters it. The next block, with sound, must come out as a module of two
    // channels gives it, whose second channel always sounds and so never lets it skip.
    struct Case
    {
        int kind;
        bool sounded;   // a block with sound before: the states are not at rest
        float gain;     // a new gain: its ramp runs through the cleared block
        float cutoff;   // a new cutoff: its glide runs, so the settings do not hold
        bool modulated; // a cutoff modulation that moves within the block
        bool expectZeros;
    };
    const Case cases[] = {
        { VAFilter::stateVariable, false, 1.0f, 1000.0f, false, true },
        { VAFilter::stateVariable, false, 0.25f, 1000.0f, false, true },
        { VAFilter::stateVariable, false, -2.0f, 1000.0f, false, true },
        { VAFilter::stateVariable, false, 1.0f, 3000.0f, true, true },
        { VAFilter::stateVariable, true, 1.0f, 1000.0f, false, false },
        { VAFilter::firstOrder, false, 0.5f, 1000.0f, true, true },
        { VAFilter::firstOrder, true, 0.5f, 1000.0f, false, false },
    };

    for (const auto& c : cases)
    {
        const auto index = &c - cases;
        const auto output = c.kind == VAFilter::firstOrder ? dsp::FilterOutput::lowPass1 : dsp::FilterOutput::bandPass2;
        FilterFixture single (c.kind, output, 1000.0f, 0.3f);
        VAFilter pair;
        pair.parameters.kind.value = c.kind;
        pair.parameters.output.value = output;
        pair.parameters.cutoff.value = 1000.0f;
        pair.parameters.resonance.value = 0.3f;
        pair.prepare ({ sampleRate, blockSize, 2 });
        pair.updateParameters();
        pair.parameters.resetSmoothing (sampleRate, VAFilter::filterSmoothingSeconds);

        juce::AudioBuffer<float> modulation (1, blockSize);
        for (int i = 0; i < blockSize; ++i)
            modulation.setSample (0, i, 0.3f * std::sin (0.1f * (float) i));
        juce::AudioBuffer<float> one (1, blockSize), two (2, blockSize);
        for (auto* filter : { &single.filter, &pair })
        {
            filter->parameters.gain.resetRamp (64);
            filter->cutoffModulation = { c.modulated, juce::dsp::AudioBlock<float> (modulation), 100.0f, 4000.0f };
        }

        const auto run = [&] (auto&& sample)
        {
            for (int i = 0; i < blockSize; ++i)
            {
                one.setSample (0, i, sample (i));
                two.setSample (0, i, sample (i));
                two.setSample (1, i, std::sin (0.3f * (float) i));
            }
            single.filter.updateParameters();
            pair.updateParameters();
            single.filter.process (juce::dsp::AudioBlock<float> (one), false);
            pair.process (juce::dsp::AudioBlock<float> (two), false);
        };

        if (c.sounded)
            run ([] (int i) { return std::sin (0.2f * (float) i); });

        for (auto* filter : { &single.filter, &pair })
        {
            filter->parameters.gain.value = c.gain;
            filter->parameters.cutoff.value = c.cutoff;
        }
        run ([] (int) { return 0.0f; });

        bool zeros = true;
        for (int i = 0; i < blockSize; ++i)
        {
            const auto x = one.getSample (0, i);
            std::uint32_t bits;
            std::memcpy (&bits, &x, sizeof (bits));
            zeros = zeros && bits == 0;
            ASSERT_EQ (x, two.getSample (0, i)) << "case " << index << ", sample " << i;
        }
        EXPECT_EQ (zeros, c.expectZeros) << "case " << index;

        run ([] (int i) { return std::cos (0.05f * (float) i); });
        for (int i = 0; i < blockSize; ++i)
            ASSERT_EQ (one.getSample (0, i), two.getSample (0, i)) << "case " << index << ", next block, sample " << i;
    }
}

TEST (VAFilter, GlidesGeometricallyFromTwentyHertzAfterConstruction)
{
    VAFilter filter;
    filter.parameters.cutoff.value = 2000.0f;
    filter.prepare ({ sampleRate, blockSize, 1 });
    filter.updateParameters();

    // 0.1 s = 4800 samples; halfway the cutoff is the geometric mean of 20 and 2000 Hz
    juce::AudioBuffer<float> buffer (1, blockSize);
    buffer.clear();
    for (int i = 0; i < 2400 / blockSize; ++i)
        filter.process (juce::dsp::AudioBlock<float> (buffer), false);
    filter.process (juce::dsp::AudioBlock<float> (buffer).getSubBlock (0, 2400 % blockSize), false);
    EXPECT_NEAR (filter.getCurrentCutoff(), 200.0f, 0.01f);
}

TEST (VAFilter, KindFourLeavesTheBlockAndTheRampsAlone)
{
    VAFilter filter;
    filter.parameters.kind.value = VAFilter::noFilter;
    filter.parameters.cutoff.value = 2000.0f;
    filter.prepare ({ sampleRate, blockSize, 1 });
    filter.updateParameters();

    juce::AudioBuffer<float> buffer (1, blockSize);
    juce::FloatVectorOperations::fill (buffer.getWritePointer (0), 0.5f, blockSize);
    filter.process (juce::dsp::AudioBlock<float> (buffer), false);
    EXPECT_EQ (buffer.getSample (0, blockSize - 1), 0.5f);
    EXPECT_EQ (filter.getCurrentCutoff(), 20.0f);
}

TEST (VAFilter, PreparingTheSameChannelCountClearsTheFiltersWithoutRebuildingThem)
{
    VAFilter filter;
    filter.prepare ({ sampleRate, blockSize, 1 });
    ASSERT_EQ (filter.stateVariableFilters.size(), 1u);
    ASSERT_EQ (filter.moogFilters.size(), 1u);
    const auto* svf = filter.stateVariableFilters.front().get();
    filter.stateVariableFilters.front()->s1 = 1.0;

    filter.prepare ({ sampleRate, blockSize, 1 });
    EXPECT_EQ (filter.stateVariableFilters.front().get(), svf);
    EXPECT_EQ (svf->s1, 0.0);

    filter.prepare ({ sampleRate, blockSize, 2 });
    EXPECT_EQ (filter.korg35Filters.size(), 2u);
}

// Silence into a filter at rest is cleared instead of filtered. Whether a block is skipped or not
// must not show: a one-channel module must give exactly what channel 0 of a two-channel module
// gives, whose second channel always sounds and so never lets it skip. Steady, modulated
// (coefficients every sample) and gliding settings, random block lengths, sound and long silences.
TEST (VAFilter, SkippingSilenceIntoAFilterAtRestChangesNothing)
{
    struct Case
    {
        int kind, output;
        bool modulated, gliding;
    };
    const Case cases[] = {
        { VAFilter::firstOrder, dsp::FilterOutput::lowPass1, false, false },
        { VAFilter::firstOrder, dsp::FilterOutput::highPass1, true, false },
        { VAFilter::stateVariable, dsp::FilterOutput::bandPass2, false, false },
        { VAFilter::stateVariable, dsp::FilterOutput::bandPass2, true, false },
        { VAFilter::stateVariable, dsp::FilterOutput::highPass2, false, true },
        { VAFilter::stateVariable, dsp::FilterOutput::matchedLowPass2, true, true },
    };

    constexpr int maximumBlock = 300;
    for (const auto& c : cases)
    {
        VAFilter single, pair;
        juce::AudioBuffer<float> modulation (1, maximumBlock);
        float cutoff = 1000.0f;
        for (auto* filter : { &single, &pair })
        {
            filter->parameters.kind.value = c.kind;
            filter->parameters.output.value = c.output;
            filter->parameters.cutoff.value = cutoff;
            filter->parameters.resonance.value = 0.5f;
            filter->cutoffModulation = { c.modulated, juce::dsp::AudioBlock<float> (modulation), 100.0f, 4000.0f };
        }
        single.prepare ({ sampleRate, maximumBlock, 1 });
        pair.prepare ({ sampleRate, maximumBlock, 2 });

        std::mt19937 random (3);
        std::uniform_int_distribution<int> length (1, maximumBlock);
        std::uniform_real_distribution<float> noise (-1.0f, 1.0f);
        juce::AudioBuffer<float> one (1, maximumBlock), two (2, maximumBlock);
        int position = 0, blocksAtRest = 0;

        while (position < 96000)
        {
            const auto n = length (random);
            for (int i = 0; i < n; ++i)
            {
                const auto t = position + i;
                const auto sounding = t % 32000 < 4000; // 4000 samples of sound, then silence
                const auto x = sounding ? noise (random) : 0.0f;
                one.setSample (0, i, x);
                two.setSample (0, i, x);
                two.setSample (1, i, noise (random));
                modulation.setSample (0, i, 0.5f + 0.4f * std::sin ((float) t * 0.001f));
            }

            if (c.gliding && position % 20000 < n)
            {
                cutoff = cutoff == 1000.0f ? 300.0f : 1000.0f;
                single.parameters.cutoff.value = pair.parameters.cutoff.value = cutoff;
            }

            single.updateParameters();
            pair.updateParameters();
            blocksAtRest += (c.kind == VAFilter::firstOrder ? single.firstOrderFilters[0]->isAtRest()
                                                            : single.stateVariableFilters[0]->isAtRest()) ? 1 : 0;
            single.process (juce::dsp::AudioBlock<float> (one).getSubBlock (0, (size_t) n), false);
            pair.process (juce::dsp::AudioBlock<float> (two).getSubBlock (0, (size_t) n), false);

            for (int i = 0; i < n; ++i)
                ASSERT_EQ (one.getSample (0, i), two.getSample (0, i)) << "kind " << c.kind << ", output " << c.output << ", sample " << position + i;

            position += n;
        }

        EXPECT_GT (blocksAtRest, 10) << "kind " << c.kind << ", output " << c.output;
    }
}

// Coefficients that move every sample are made in runs ahead of the recursion. Whatever the
// block lengths (one sample, odd, longer than a run), two channels must come out exactly as
// a module fed one sample per block gives them: modulated, resonance-modulated and gliding
// settings, every response that reads the coefficients differently.
TEST (VAFilter, BlockLengthsDoNotChangeWhatMovingCoefficientsGive)
{
    struct Case
    {
        int kind, output;
        bool cutoffModulated, resonanceModulated, gliding;
    };
    const Case cases[] = {
        { VAFilter::stateVariable, dsp::FilterOutput::bandPass2, true, false, false },
        { VAFilter::stateVariable, dsp::FilterOutput::matchedLowPass2, true, true, true },
        { VAFilter::stateVariable, dsp::FilterOutput::bandStop2, false, true, true },
        { VAFilter::stateVariable, dsp::FilterOutput::highPass2, false, false, true },
        { VAFilter::firstOrder, dsp::FilterOutput::matchedLowPass1, true, false, true },
        { VAFilter::moog, dsp::FilterOutput::lowPass4, true, true, false },
    };

    constexpr int length = 12000, maximumBlock = 300;
    for (const auto& c : cases)
    {
        juce::AudioBuffer<float> input (2, length), blocks (2, length), samples (2, length), cutoffs (1, length), resonances (1, length);
        std::mt19937 random (11);
        std::uniform_real_distribution<float> noise (-1.0f, 1.0f);
        for (int i = 0; i < length; ++i)
        {
            input.setSample (0, i, noise (random));
            input.setSample (1, i, noise (random));
            // a bend that goes past the upper limit and back, so the cutoff also rests there
            cutoffs.setSample (0, i, 1.2f * std::sin ((float) i * 0.002f));
            resonances.setSample (0, i, 0.3f + 0.3f * std::sin ((float) i * 0.0031f));
        }
        blocks.makeCopyOf (input);
        samples.makeCopyOf (input);

        VAFilter inBlocks, bySample;
        for (auto* filter : { &inBlocks, &bySample })
        {
            filter->parameters.kind.value = c.kind;
            filter->parameters.output.value = c.output;
            filter->parameters.cutoff.value = 800.0f;
            filter->parameters.resonance.value = 0.2f;
            filter->cutoffLimits = { 100.0f, 4000.0f };
            filter->prepare ({ sampleRate, maximumBlock, 2 });
        }

        std::uniform_int_distribution<int> blockLength (1, maximumBlock);
        int glideStart = length; // the first block start from sample 5000 on
        const auto run = [&] (VAFilter& filter, juce::AudioBuffer<float>& buffer, int start, int n)
        {
            if (c.gliding && start >= 5000 && glideStart == length)
                glideStart = start;
            if (c.gliding && start == glideStart)
                filter.parameters.cutoff.value = 2500.0f;
            filter.cutoffModulation = { c.cutoffModulated, juce::dsp::AudioBlock<float> (cutoffs).getSubBlock ((size_t) start, (size_t) n),
                                        100.0f, 4000.0f };
            filter.resonanceModulation = { c.resonanceModulated, juce::dsp::AudioBlock<float> (resonances).getSubBlock ((size_t) start, (size_t) n),
                                           0.0f, 1.0f };
            filter.updateParameters();
            filter.process (juce::dsp::AudioBlock<float> (buffer).getSubBlock ((size_t) start, (size_t) n), false);
        };

        for (int start = 0; start < length;)
        {
            const auto n = std::min (blockLength (random), length - start);
            run (inBlocks, blocks, start, n);
            start += n;
        }
        for (int start = 0; start < length; ++start)
            run (bySample, samples, start, 1);

        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < length; ++i)
                ASSERT_EQ (blocks.getSample (channel, i), samples.getSample (channel, i))
                    << "kind " << c.kind << ", output " << c.output << ", channel " << channel << ", sample " << i;
    }
}

// A cutoff modulated past its limits is set to the limit without its exponential. Modulations
// swept finely across each limit's crossing, and far past it, must give exactly the filter fed
// the cutoff worked out the long way: base x 2^(cents / 1200), within the limits.
TEST (VAFilter, ACutoffModulatedPastItsLimitsIsExactlyTheLimit)
{
    struct Case
    {
        float cutoff, minimum, maximum;
    };
    const Case cases[] = { { 3000.0f, 550.0f, 9000.0f }, { 800.0f, 100.0f, 4000.0f }, { 4000.0f, 100.0f, 4000.0f } };

    constexpr int length = 8192;
    for (const auto& c : cases)
    {
        FilterFixture f (VAFilter::stateVariable, dsp::FilterOutput::bandPass2, c.cutoff, 0.3f);
        f.filter.cutoffLimits = { c.minimum, c.maximum };
        juce::AudioBuffer<float> modulation (1, length), audio (1, length);
        f.filter.cutoffModulation = { true, juce::dsp::AudioBlock<float> (modulation), c.minimum, c.maximum };
        const auto depth = f.filter.getCutoffModulationDepth();

        // each quarter: two cents either side of a crossing, then far past it
        const auto toUpper = 1200.0f * std::log2 (c.maximum / c.cutoff), toLower = 1200.0f * std::log2 (c.minimum / c.cutoff);
        std::mt19937 random (7);
        std::uniform_real_distribution<float> noise (-1.0f, 1.0f);
        for (int i = 0; i < length; ++i)
        {
            const auto t = (float) (i % (length / 4)) / (float) (length / 4);
            const float cents[] = { toUpper - 2.0f + 4.0f * t, toLower + 2.0f - 4.0f * t, toUpper + 3000.0f * t, toLower - 3000.0f * t };
            modulation.setSample (0, i, cents[i / (length / 4)] / depth);
            audio.setSample (0, i, noise (random));
        }

        dsp::va::VAStateVariableFilter reference;
        reference.prepare (sampleRate);
        std::vector<float> expected ((size_t) length);
        for (int i = 0; i < length; ++i)
        {
            auto cutoff = c.cutoff;
            if (const auto cents = modulation.getSample (0, i) * depth; ! approximatelyEqual (cents, 0.0f))
            {
                const auto exponent = cents / 1200.0f;
                float ratio;
                dsp::vector_maths::exp2 (&exponent, &ratio, 1);
                cutoff *= ratio;
            }
            reference.setCutoff (juce::jlimit (c.minimum, c.maximum, cutoff), (double) 0.3f, 0.0);
            expected[(size_t) i] = (float) reference.process ((double) audio.getSample (0, i))[dsp::FilterOutput::bandPass2];
        }

        for (int start = 0; start < length; start += blockSize)
        {
            f.filter.cutoffModulation.block = juce::dsp::AudioBlock<float> (modulation).getSubBlock ((size_t) start, blockSize);
            f.filter.updateParameters();
            f.filter.process (juce::dsp::AudioBlock<float> (audio).getSubBlock ((size_t) start, blockSize), false);
        }

        for (int i = 0; i < length; ++i)
            ASSERT_EQ (audio.getSample (0, i), expected[(size_t) i]) << "cutoff " << c.cutoff << ", sample " << i;
    }
}

// Two modules processed together give exactly what each gives on its own, whether they run side by
// side (one kind; steady or moving coefficients, or one of each) or one after the other (two
// kinds), with silence into a filter at rest and gain ramps, across random block lengths. Every
// third block the pair is only advanced, its first input drawn: the blocks after it still match.
TEST (VAFilter, ProcessingTwoModulesTogetherGivesWhatEachGivesAlone)
{
    struct Module
    {
        int kind, output;
        float cutoff;
        bool modulated;
    };
    struct Case
    {
        Module first, second;
    };
    const Case cases[] = {
        { { VAFilter::firstOrder, dsp::FilterOutput::lowPass1, 9000.0f, false }, { VAFilter::firstOrder, dsp::FilterOutput::highPass1, 120.0f, false } },
        { { VAFilter::firstOrder, dsp::FilterOutput::allPass1, 500.0f, false }, { VAFilter::firstOrder, dsp::FilterOutput::matchedLowPass1, 3000.0f, false } },
        { { VAFilter::firstOrder, dsp::FilterOutput::lowPass1, 500.0f, false }, { VAFilter::firstOrder, dsp::FilterOutput::matchedLowPass1, 3000.0f, true } },
        { { VAFilter::firstOrder, dsp::FilterOutput::lowPass1, 2000.0f, false }, { VAFilter::stateVariable, dsp::FilterOutput::bandPass2, 800.0f, false } },
        { { VAFilter::stateVariable, dsp::FilterOutput::lowPass2, 3000.0f, false }, { VAFilter::stateVariable, dsp::FilterOutput::bandPass2, 800.0f, true } },
        { { VAFilter::stateVariable, dsp::FilterOutput::highPass2, 1000.0f, true }, { VAFilter::stateVariable, dsp::FilterOutput::matchedLowPass2, 5000.0f, true } },
    };

    constexpr int maximumBlock = 300;
    for (const auto& c : cases)
    {
        juce::AudioBuffer<float> modulation (1, maximumBlock);
        VAFilter together[2], alone[2];
        for (auto* pair : { together, alone })
            for (int m = 0; m < 2; ++m)
            {
                const auto& module = m == 0 ? c.first : c.second;
                auto& filter = pair[m];
                filter.parameters.kind.value = module.kind;
                filter.parameters.output.value = module.output;
                filter.parameters.cutoff.value = module.cutoff;
                filter.cutoffModulation = { module.modulated, juce::dsp::AudioBlock<float> (modulation), 100.0f, 4000.0f };
                filter.prepare ({ sampleRate, maximumBlock, 1 });
            }

        std::mt19937 random (5);
        std::uniform_int_distribution<int> length (1, maximumBlock);
        std::uniform_real_distribution<float> noise (-1.0f, 1.0f);
        juce::AudioBuffer<float> a (2, maximumBlock), b (2, maximumBlock);
        int position = 0, blocks = 0;

        while (position < 48000)
        {
            const auto n = length (random);
            for (int i = 0; i < n; ++i)
            {
                const auto t = position + i;
                for (int channel = 0; channel < 2; ++channel)
                {
                    // sound, then (for the second module from 20000 on) silence long enough to rest
                    const auto x = channel == 1 && t > 20000 ? 0.0f : noise (random);
                    a.setSample (channel, i, x);
                    b.setSample (channel, i, x);
                }
                modulation.setSample (0, i, 0.5f + 0.4f * std::sin ((float) t * 0.001f));
            }

            ++blocks;
            for (int m = 0; m < 2; ++m)
            {
                for (auto* module : { &together[m], &alone[m] })
                {
                    module->parameters.gain.value = blocks % (7 + m) == 3 ? 0.5f : 1.0f;
                    module->updateParameters();
                }
            }

            juce::dsp::AudioBlock<float> blockA (a), blockB (b);
            const auto firstA = blockA.getSubBlock (0, (size_t) n).getSingleChannelBlock (0);
            const auto secondA = blockA.getSubBlock (0, (size_t) n).getSingleChannelBlock (1);
            const auto advanced = blocks % 3 == 0;
            if (advanced)
            {
                struct Reader // a copy of the stream is handed back: assignable
                {
                    float operator()() noexcept { return samples[drawn++]; }
                    const float* samples;
                    size_t drawn;
                } input { a.getReadPointer (0), 0 };
                VAFilter::advanceTogether (together[0], input, firstA, together[1], secondA);
                ASSERT_EQ (input.drawn, (size_t) n);
            }
            else
            {
                VAFilter::processTogether (together[0], firstA, together[1], secondA);
            }
            alone[0].process (blockB.getSubBlock (0, (size_t) n).getSingleChannelBlock (0), false);
            alone[1].process (blockB.getSubBlock (0, (size_t) n).getSingleChannelBlock (1), false);

            for (int channel = 0; channel < 2 && ! advanced; ++channel)
                for (int i = 0; i < n; ++i)
                    ASSERT_EQ (a.getSample (channel, i), b.getSample (channel, i)) << "module " << channel << ", sample " << position + i;

            position += n;
        }
    }
}

} // namespace
} // namespace orbo
