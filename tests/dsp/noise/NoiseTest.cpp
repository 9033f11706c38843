#include "dsp/noise/NoiseOscillator.h"
#include "dsp/Spectrum.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <numeric>
#include <random>

namespace orbo
{
namespace
{

template <typename Generator>
std::vector<double> draw (Generator& generator, int n)
{
    std::vector<double> x ((size_t) n);
    for (auto& v : x)
        v = generator.nextSample();
    return x;
}

TEST (WhiteNoise, StartsFromItsSeedAndRepeatsInEveryInstance)
{
    dsp::noise::White first, second;
    // 0xefcdab89 as a signed 32-bit integer, times 2^-31
    EXPECT_DOUBLE_EQ (first.nextSample(), (double) (float) (-271733879.0 / 2147483648.0));
    EXPECT_NEAR (second.nextSample(), -0.126536, 1.0e-6);
    EXPECT_EQ (draw (first, 1000), draw (second, 1000));
}

TEST (WhiteNoise, IsUniformOverMinusOneToOne)
{
    dsp::noise::White white;
    const auto x = draw (white, 200000);
    const auto mean = std::accumulate (x.begin(), x.end(), 0.0) / (double) x.size();
    const auto power = std::inner_product (x.begin(), x.end(), x.begin(), 0.0) / (double) x.size();
    EXPECT_NEAR (mean, 0.0, 0.01);
    EXPECT_NEAR (power, 1.0 / 3.0, 0.01); // variance of U(-1, 1)
    EXPECT_GE (*std::min_element (x.begin(), x.end()), -1.0);
    EXPECT_LT (*std::max_element (x.begin(), x.end()), 1.0);
}

/** The polar method over std::minstd_rand, one attempt at a time, as a textbook writes it. */
class TextbookPolar
{
public:
    double next()
    {
        if (hasCached)
        {
            hasCached = false;
            return cached;
        }

        double u, v, s;
        do
        {
            u = 2.0 * uniform() - 1.0;
            v = 2.0 * uniform() - 1.0;
            s = u * u + v * v;
        } while (s > 1.0 || s == 0.0);

        const auto f = std::sqrt (-2.0 * std::log (s) / s);
        cached = v * f;
        hasCached = true;
        return u * f;
    }

    static double uniformFrom (std::uint32_t d1, std::uint32_t d2)
    {
        constexpr double range = 2147483646.0;
        const auto result = ((double) (d1 - 1) + (double) (d2 - 1) * range) / (range * range);
        return result >= 1.0 ? std::nextafter (1.0, 0.0) : result;
    }

private:
    double uniform()
    {
        const auto d1 = (std::uint32_t) engine();
        return uniformFrom (d1, (std::uint32_t) engine());
    }

    std::minstd_rand engine { 1u };
    double cached = 0.0;
    bool hasCached = false;
};

TEST (GaussianWhiteNoise, HasMeanZeroAndVarianceOne)
{
    dsp::noise::GaussianWhite gaussian;
    const auto x = draw (gaussian, 200000);
    const auto mean = std::accumulate (x.begin(), x.end(), 0.0) / (double) x.size();
    double variance = 0.0;
    for (auto v : x)
        variance += (v - mean) * (v - mean);
    variance /= (double) x.size();

    EXPECT_NEAR (mean, 0.0, 0.01);
    EXPECT_NEAR (variance, 1.0, 0.02);
}

TEST (GaussianWhiteNoise, ReturnsTheFirstPolarValueThenTheCachedSecond)
{
    // The first accepted pair of the engine seeded with 1, computed step by step.
    TextbookPolar reference;
    const auto u = reference.next(), v = reference.next();

    // The values are taken in single precision: within 1e-6 of the double-precision ones.
    dsp::noise::GaussianWhite gaussian;
    EXPECT_NEAR (gaussian.nextSample(), u, 1.0e-6 * std::abs (u));
    EXPECT_NEAR (gaussian.nextSample(), v, 1.0e-6 * std::abs (v));
}

TEST (GaussianWhiteNoise, EngineIsTheMinimalStandardSequenceAndBlocksMatchSingleSamples)
{
    std::minstd_rand reference { 1u };
    dsp::noise::GaussianWhite::Engine engine;
    for (int i = 0; i < 1000000; ++i)
        ASSERT_EQ (engine(), (std::uint32_t) reference()) << "draw " << i;

    // Blocks of any length, odd ones leaving a cached value, give the sample-by-sample sequence.
    dsp::noise::GaussianWhite single, blocks;
    std::vector<float> filled (300);
    size_t position = 0;
    for (const size_t length : { 1, 2, 7, 0, 130, 3, 157 })
    {
        blocks.fill (filled.data() + position, length);
        position += length;
    }
    for (size_t i = 0; i < position; ++i)
        ASSERT_EQ (filled[i], (float) single.nextSample()) << "sample " << i;

    // Discarding moves on exactly as drawing does, from a cached value or not, over enough pairs
    // to meet attempts near the bounds of the acceptance test.
    for (const size_t length : { 3, 4, 1, 0, 6, 200001, 400000 })
    {
        blocks.discard (length);
        for (size_t i = 0; i < length; ++i)
            single.nextSample();
        ASSERT_EQ (blocks.nextSample(), single.nextSample()) << "after discarding " << length;
    }
}

TEST (GaussianWhiteNoise, ProductsFoldToTheirResidueOverTheWholeRange)
{
    // A batch multiplies the engine state by far powers of the multiplier, so the fold meets
    // products up to (2^31 - 2)^2, not only those of the engine's own step.
    using Engine = dsp::noise::GaussianWhite::Engine;
    constexpr std::uint64_t top = Engine::modulus - 1;
    std::vector<std::pair<std::uint64_t, std::uint64_t>> operands { { 1u, 1u }, { 1u, top }, { top, top }, { 2u, 1u << 30 },
                                                                   { 1u << 30, 1u << 30 }, { top, 2u }, { top - 1, top },
                                                                   { Engine::multiplier, top }, { 65536u, 32768u } };
    std::mt19937_64 random { 31u };
    for (int i = 0; i < 100000; ++i)
        operands.emplace_back (1 + random() % top, 1 + random() % top);

    // Bits set above the residue stay clear of it: the fold's last add never carries into them.
    constexpr auto above = dsp::noise::GaussianWhite::bitsOfTwoToThe52 | (std::uint64_t { 1 } << 31);
    for (const auto& [x, y] : operands)
    {
        ASSERT_EQ (Engine::residue (x * y), x * y % Engine::modulus) << x << " * " << y;
        ASSERT_EQ (Engine::residue (x * y, above), above | x * y % Engine::modulus) << x << " * " << y;
        ASSERT_EQ (Engine::multiply ((std::uint32_t) x, (std::uint32_t) y), x * y % Engine::modulus) << x << " * " << y;
    }
}

TEST (GaussianWhiteNoise, UniformValuesAreTheRoundedQuotientBelowOne)
{
    // The largest engine output is 2^31 - 2. With it as the high part, the quotient rounds up to 1
    // for a run of low parts near the top; there it must become the largest double below 1.
    constexpr std::uint32_t top = 2147483646u;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> draws { { 1u, 1u }, { top, 1u }, { 1u, top }, { top, top },
                                                               { 2u, 1u }, { 1073741824u, 1073741824u } };
    for (std::uint32_t low = top - 2000u; low <= top; ++low)
        draws.emplace_back (low, top);
    for (std::uint32_t low = top - 2000u; low <= top; low += 7u)
        draws.emplace_back (low, top - 1u);

    std::minstd_rand engine { 7u };
    for (int i = 0; i < 100000; ++i)
    {
        const auto d1 = (std::uint32_t) engine();
        draws.emplace_back (d1, (std::uint32_t) engine());
    }

    int roundedDown = 0;
    for (const auto& [d1, d2] : draws)
    {
        const auto expected = TextbookPolar::uniformFrom (d1, d2);
        const auto actual = dsp::noise::GaussianWhite::uniformFrom (d1, d2);
        ASSERT_EQ (std::memcmp (&actual, &expected, sizeof actual), 0) << d1 << ", " << d2 << ": " << actual << " for " << expected;
        ASSERT_LT (actual, 1.0);
        roundedDown += expected == std::nextafter (1.0, 0.0) ? 1 : 0;
    }
    EXPECT_GT (roundedDown, 100) << "the table should reach the quotients that round up to 1";
}

TEST (GaussianWhiteNoise, AcceptsTheUnitDiscWithoutItsCentre)
{
    // s = u^2 + v^2 lies in 0 .. 2; an attempt is accepted when 0 < s <= 1.
    const std::pair<double, std::uint64_t> cases[] = {
        { 0.0, 0u },
        { std::numeric_limits<double>::denorm_min(), 1u },
        { 1.0e-300, 1u },
        { 0.5, 1u },
        { std::nextafter (1.0, 0.0), 1u },
        { 1.0, 1u },
        { std::nextafter (1.0, 2.0), 0u },
        { 1.5, 0u },
        { std::nextafter (2.0, 0.0), 0u },
        { 2.0, 0u },
    };
    for (const auto& [s, accepted] : cases)
        EXPECT_EQ (dsp::noise::GaussianWhite::isAccepted (s), accepted) << "s = " << s;
}

TEST (GaussianWhiteNoise, QuickVerdictsAgreeWithTheTextbookAndLeaveOnlyTheBoundsUncertain)
{
    // Attempts decided from their high outputs: wherever the verdict is certain, it is the
    // textbook's acceptance of s. Draws on rays at many angles, at relative distances from the unit
    // circle down to where only the low outputs decide, with the low outputs at their extremes;
    // then the centre, where s = 0 must be rejected; then random draws.
    using Gaussian = dsp::noise::GaussianWhite;
    constexpr double range = Gaussian::range;
    constexpr std::uint32_t top = 2147483646u;
    const auto textbookAccepts = [] (std::uint32_t d0, std::uint32_t d1, std::uint32_t d2, std::uint32_t d3)
    {
        const auto u = 2.0 * TextbookPolar::uniformFrom (d0, d1) - 1.0, v = 2.0 * TextbookPolar::uniformFrom (d2, d3) - 1.0;
        const auto s = u * u + v * v;
        return s > 0.0 && s <= 1.0;
    };
    // The high output whose a = 2 (d - 1) - range lies nearest to `a`.
    const auto highFor = [] (double a)
    {
        return (std::uint32_t) std::clamp (std::llround ((a + range) / 2.0) + 1, 1ll, (long long) top);
    };

    int uncertain = 0, decided = 0;
    const auto check = [&] (std::uint32_t d0, std::uint32_t d1, std::uint32_t d2, std::uint32_t d3, bool mayBeUncertain)
    {
        const auto verdict = Gaussian::verdictOf (Gaussian::bitsOfTwoToThe52 | d1, Gaussian::bitsOfTwoToThe52 | d3);
        ASSERT_LE (verdict.isAccepted + verdict.isUncertain, 1u);
        if (verdict.isUncertain != 0)
        {
            ASSERT_TRUE (mayBeUncertain) << d0 << ", " << d1 << ", " << d2 << ", " << d3;
            ++uncertain;
            return;
        }
        ++decided;
        ASSERT_EQ (verdict.isAccepted != 0, textbookAccepts (d0, d1, d2, d3)) << d0 << ", " << d1 << ", " << d2 << ", " << d3;
    };

    const std::uint32_t lows[] = { 1u, 2u, 1073741824u, top - 1u, top };
    for (int ray = 0; ray < 720; ++ray)
    {
        const auto angle = ray * 0.0087266462599716477 + 0.001; // half degrees, off the axes
        for (const auto distance : { -1.0e-6, -1.0e-7, -3.0e-8, -1.0e-8, -3.0e-9, -1.0e-9, 0.0, 1.0e-9, 3.0e-9, 1.0e-8, 3.0e-8, 1.0e-7, 1.0e-6 })
        {
            const auto radius = range * (1.0 + distance);
            const auto d1 = highFor (radius * std::cos (angle)), d3 = highFor (radius * std::sin (angle));
            for (const auto d0 : lows)
                for (const auto d2 : lows)
                    check (d0, d1, d2, d3, std::abs (distance) < 3.0e-8);
        }
    }
    EXPECT_GT (uncertain, 0) << "the rays should reach the band that the exact test decides";

    // The centre: u = v = 0 exactly (s = 0) for the lowest low outputs, just off it for others.
    const auto centre = highFor (0.0);
    for (const auto d0 : lows)
        for (const auto d2 : lows)
            check (d0, centre, d2, centre, true);

    std::minstd_rand engine { 11u };
    uncertain = 0;
    for (int i = 0; i < 1000000; ++i)
    {
        std::uint32_t d[4];
        for (auto& x : d)
            x = (std::uint32_t) engine();
        check (d[0], d[1], d[2], d[3], true);
    }
    EXPECT_LE (uncertain, 2) << "about one attempt in 10^8 should need the exact test";
}

TEST (GaussianWhiteNoise, EverySplitOfSamplesBlocksAndSkipsFollowsTheTextbookSequence)
{
    // Random runs of single samples, filled blocks and discarded blocks, of lengths that start and
    // end inside pairs and span several batches, against one sample at a time of the reference.
    // The values are taken in single precision (the logarithm by the vector maths), so a value
    // may differ from the double-precision one by a few parts in 10^7, also where s lies near 1 and
    // its logarithm near 0; the engine's sequence, and with it every accepted pair, stays exact (a
    // pair out of step would differ by far more).
    const auto close = [] (double actual, double expected, double tolerance)
    {
        return std::abs (actual - expected) <= tolerance * std::abs (expected);
    };
    TextbookPolar reference;
    dsp::noise::GaussianWhite gaussian;
    std::mt19937 random { 15u };
    std::vector<float> block (1500);
    size_t position = 0;

    while (position < 1500000)
    {
        const auto kind = random() % 3;
        const auto length = (size_t) (random() % (random() % 4 == 0 ? 1500 : 9));

        if (kind == 0)
        {
            for (size_t i = 0; i < length; ++i)
            {
                const auto actual = gaussian.nextSample(), expected = reference.next();
                ASSERT_PRED3 (close, actual, expected, 1.0e-6) << "sample " << position + i;
            }
        }
        else if (kind == 1)
        {
            gaussian.fill (block.data(), length);
            for (size_t i = 0; i < length; ++i)
                ASSERT_PRED3 (close, block[i], reference.next(), 1.0e-6) << "sample " << position + i << " of a block of " << length;
        }
        else
        {
            gaussian.discard (length);
            for (size_t i = 0; i < length; ++i)
                reference.next();
        }
        position += length;
    }
    EXPECT_PRED3 (close, gaussian.nextSample(), reference.next(), 1.0e-6);
}

TEST (PinkNoise, FallsByAboutThreeDecibelsPerOctave)
{
    constexpr double sampleRate = 48000.0;
    constexpr int order = 14;
    dsp::noise::Pink pink;
    std::vector<float> x ((size_t) sampleRate * 20);
    for (auto& v : x)
        v = (float) pink.nextSample();

    const auto power = test::powerSpectrum (x, order);
    const auto binHz = sampleRate / (1 << order);

    // Mean power density per octave band from 50 Hz to 12.8 kHz, then a least-squares slope.
    std::vector<double> octaves, decibels;
    for (double low = 50.0; low < 12800.0; low *= 2.0)
    {
        double sum = 0.0;
        int bins = 0;
        for (auto k = (size_t) std::ceil (low / binHz); (double) k * binHz < 2.0 * low; ++k, ++bins)
            sum += power[k];
        octaves.push_back (std::log2 (low));
        decibels.push_back (10.0 * std::log10 (sum / bins));
    }

    const auto n = (double) octaves.size();
    const auto mx = std::accumulate (octaves.begin(), octaves.end(), 0.0) / n;
    const auto my = std::accumulate (decibels.begin(), decibels.end(), 0.0) / n;
    double sxy = 0.0, sxx = 0.0;
    for (size_t i = 0; i < octaves.size(); ++i)
    {
        sxy += (octaves[i] - mx) * (decibels[i] - my);
        sxx += (octaves[i] - mx) * (octaves[i] - mx);
    }
    const auto slope = sxy / sxx;
    EXPECT_NEAR (slope, -3.01, 0.5) << "measured slope " << slope << " dB per octave";
}

/** Pink noise one sample at a time as its equations read: three one-poles of its own white noise,
    in double precision. */
class TextbookPink
{
public:
    double next()
    {
        const auto w = white.nextSample();
        b0 = 0.99765 * b0 + 0.099046 * w;
        b1 = 0.963 * b1 + 0.2965164 * w;
        b2 = 0.57 * b2 + 1.0526913 * w;
        return (b0 + b1 + b2 + 0.1848 * w) * 0.25;
    }

private:
    dsp::noise::White white;
    double b0 = 0.0, b1 = 0.0, b2 = 0.0;
};

TEST (PinkNoise, EverySplitOfSamplesBlocksAndSkipsFollowsTheOnePoleRecursion)
{
    // Random runs of single samples, filled blocks and discarded ones, of lengths that start and end
    // inside groups, against the recursion one sample at a time: each value within 1e-6 of it,
    // relative (a group made with a wrong weight or out of step is off by far more), long enough
    // for the slowest pole to carry any error in its state along.
    const auto close = [] (double actual, double expected) { return std::abs (actual - expected) <= 1.0e-6 * std::abs (expected); };
    TextbookPink reference;
    dsp::noise::Pink pink;
    std::mt19937 random { 17u };
    std::vector<float> block (700);
    size_t position = 0;

    while (position < 1000000)
    {
        const auto kind = random() % 3;
        const auto length = (size_t) (random() % (random() % 4 == 0 ? 700 : 9));
        if (kind == 0)
        {
            for (size_t i = 0; i < length; ++i)
                ASSERT_PRED2 (close, pink.nextSample(), reference.next()) << "sample " << position + i;
        }
        else if (kind == 1)
        {
            pink.fill (block.data(), length);
            for (size_t i = 0; i < length; ++i)
                ASSERT_PRED2 (close, block[i], (float) reference.next()) << "sample " << position + i << " of a block of " << length;
        }
        else
        {
            pink.discard (length);
            for (size_t i = 0; i < length; ++i)
                reference.next();
        }
        position += length;
    }
    EXPECT_PRED2 (close, pink.nextSample(), reference.next());
}

struct NoiseOscillatorTypeCase
{
    int type;
    int expectedType;
};

class NoiseOscillatorTypes : public testing::TestWithParam<NoiseOscillatorTypeCase> {};

TEST_P (NoiseOscillatorTypes, ClampsTheTypeAndPlaysTheSameNoiseOnEveryChannel)
{
    NoiseOscillator noise;
    noise.parameters.type.value = GetParam().type;
    noise.parameters.level.resetRamp (0);
    noise.parameters.level.value = 0.5f;

    juce::AudioBuffer<float> buffer (2, 64);
    juce::dsp::AudioBlock<float> block (buffer);
    noise.process (juce::dsp::ProcessContextReplacing<float> (block));

    EXPECT_EQ (noise.parameters.type.current, GetParam().expectedType);
    dsp::noise::White white;
    for (int i = 0; i < 64; ++i)
    {
        const auto expected = GetParam().expectedType == NoiseOscillator::whiteNoise ? (float) white.nextSample() * 0.5f : 0.0f;
        ASSERT_FLOAT_EQ (buffer.getSample (0, i), expected);
        ASSERT_FLOAT_EQ (buffer.getSample (1, i), expected);
    }
}

INSTANTIATE_TEST_SUITE_P (NoiseOscillator, NoiseOscillatorTypes,
                          testing::Values (NoiseOscillatorTypeCase { 0, 0 }, NoiseOscillatorTypeCase { -1, 0 },
                                           NoiseOscillatorTypeCase { 3, 3 }, NoiseOscillatorTypeCase { 5, 3 }));

TEST (NoiseOscillator, AdvancingMovesOnAsProcessingWouldForEveryType)
{
    // Odd lengths leave a cached Gaussian value behind; the level ramps through the advance.
    for (const auto type : { NoiseOscillator::whiteNoise, NoiseOscillator::gaussianWhiteNoise, NoiseOscillator::pinkNoise })
    {
        NoiseOscillator processed, advanced;
        juce::AudioBuffer<float> buffer (1, 512), reference (1, 512);

        for (auto* noise : { &processed, &advanced })
        {
            noise->parameters.type.value = type;
            noise->parameters.prepareSmoothing (48000.0);
        }

        int step = 0;
        for (const int length : { 3, 257, 1, 130, 77, 512, 9 })
        {
            const auto level = step % 2 == 0 ? 0.25f : 0.75f;
            for (auto* noise : { &processed, &advanced })
                noise->parameters.level.value = level;

            auto block = juce::dsp::AudioBlock<float> (reference).getSubBlock (0, (size_t) length);
            processed.process (juce::dsp::ProcessContextReplacing<float> (block));

            auto other = juce::dsp::AudioBlock<float> (buffer).getSubBlock (0, (size_t) length);
            if (step++ % 2 == 0)
                advanced.advance ((size_t) length);
            else
            {
                advanced.process (juce::dsp::ProcessContextReplacing<float> (other));
                for (int i = 0; i < length; ++i)
                    ASSERT_EQ (buffer.getSample (0, i), reference.getSample (0, i)) << "type " << type << ", block of " << length;
            }
        }
    }
}

// Steps left to a DeferredNoiseSteps move the generator on exactly as advance() would, when
// settle() takes them; a second generator left meanwhile moves on at once.
TEST (NoiseOscillator, DeferredStepsMoveOnAsAdvancingWould)
{
    for (const auto type : { NoiseOscillator::whiteNoise, NoiseOscillator::gaussianWhiteNoise, NoiseOscillator::pinkNoise })
    {
        for (const auto withSecondGenerator : { false, true })
        {
            const auto scope = "type " + std::to_string (type) + (withSecondGenerator ? ", second generator" : "");
            NoiseOscillator advanced, deferred, first;
            for (auto* noise : { &advanced, &deferred, &first })
            {
                noise->parameters.type.value = type;
                noise->parameters.prepareSmoothing (48000.0);
            }

            DeferredNoiseSteps steps;
            juce::AudioBuffer<float> expected (1, 300), actual (1, 300);
            for (const int length : { 37, 300, 1, 6 })
            {
                const auto n = (size_t) length;
                advanced.advance (n);
                if (withSecondGenerator)
                    first.advance (n, steps);
                deferred.advance (n, steps);
                steps.settle();
                EXPECT_FALSE (steps.hasPendingSteps());

                auto expectedBlock = juce::dsp::AudioBlock<float> (expected).getSubBlock (0, n);
                auto actualBlock = juce::dsp::AudioBlock<float> (actual).getSubBlock (0, n);
                advanced.process (juce::dsp::ProcessContextReplacing<float> (expectedBlock));
                deferred.process (juce::dsp::ProcessContextReplacing<float> (actualBlock));
                for (int i = 0; i < length; ++i)
                    ASSERT_EQ (actual.getSample (0, i), expected.getSample (0, i)) << scope << ", block of " << length;

                if (withSecondGenerator)
                {
                    first.process (juce::dsp::ProcessContextReplacing<float> (actualBlock));
                    for (int i = 0; i < length; ++i)
                        ASSERT_EQ (actual.getSample (0, i), expected.getSample (0, i)) << scope << ", first generator";
                }
            }
        }
    }
}

// A stream is offered only for white noise, at a steady or a ramping level; it then gives exactly
// what process() writes (the generator's sequence times the level's values), and leaves the
// generator and the ramp where process() would, so that the blocks after it continue them.
TEST (NoiseOscillator, StreamsWhiteNoiseAsProcessWould)
{
    using dsp::noise::White;
    struct Case
    {
        int type;
        bool ramping;
        bool streams;
    };
    const Case cases[] = {
        { NoiseOscillator::whiteNoise, false, true },
        { NoiseOscillator::whiteNoise, true, true },
        { NoiseOscillator::pinkNoise, false, false },
        { NoiseOscillator::gaussianWhiteNoise, false, false },
        { NoiseOscillator::silence, false, false },
    };

    for (const auto& c : cases)
    {
        NoiseOscillator streamed, processed;
        for (auto* noise : { &streamed, &processed })
        {
            noise->parameters.type.value = c.type;
            noise->parameters.level.resetRamp (c.ramping ? 1000 : 0);
            noise->parameters.level.value = 0.3f;
        }

        White referenceWhite;
        SmoothedParameter referenceLevel { 1.0f };
        referenceLevel.resetRamp (c.ramping ? 1000 : 0);
        referenceLevel.value = 0.3f;
        referenceLevel.updateNonNegative();
        juce::AudioBuffer<float> expected (1, 300), actual (1, 300);
        for (const int length : { 37, 300, 1 })
        {
            const auto scope = "type " + std::to_string (c.type) + (c.ramping ? ", ramping" : "") + ", block of " + std::to_string (length);
            auto expectedBlock = juce::dsp::AudioBlock<float> (expected).getSubBlock (0, (size_t) length);
            auto actualBlock = juce::dsp::AudioBlock<float> (actual).getSubBlock (0, (size_t) length);
            processed.process (juce::dsp::ProcessContextReplacing<float> (expectedBlock));

            const auto streams = streamed.streams<White>();
            EXPECT_EQ (streams, c.streams) << scope;
            if (streams)
            {
                streamed.withStream<White> ([&actualBlock] (auto& next)
                {
                    for (size_t i = 0; i < actualBlock.getNumSamples(); ++i)
                        actualBlock.setSample (0, (int) i, next());
                });
            }
            else
            {
                streamed.process (juce::dsp::ProcessContextReplacing<float> (actualBlock));
            }

            for (int i = 0; i < length; ++i)
            {
                ASSERT_EQ (actual.getSample (0, i), expected.getSample (0, i)) << scope << ", sample " << i;
                if (streams)
                {
                    ASSERT_EQ (actual.getSample (0, i), (float) referenceWhite.nextSample() * referenceLevel.nextValue()) << scope << ", sample " << i;
                }
            }
        }
    }
}

} // namespace
} // namespace orbo
