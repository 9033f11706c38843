#include "dsp/SquareWaveOscillatorCore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

// Left open to the end: the square's fours are lane maths compiled inline in the test.
#include "dsp/QuadLaneMathsBegin.h"

namespace orbo
{
namespace
{

using Core = dsp::SquareWaveOscillatorCore;

/** The bits of a value: -0 and +0 differ, a NaN equals a NaN of the same bits. */
std::uint64_t bitsOf (double x)
{
    std::uint64_t bits;
    std::memcpy (&bits, &x, sizeof bits);
    return bits;
}

std::uint32_t bitsOf (float x)
{
    std::uint32_t bits;
    std::memcpy (&bits, &x, sizeof bits);
    return bits;
}

/** Steps around both jumps of both saws and anywhere else, at frequencies that take each
    correction (four, two and one samples wide, and a span past half a cycle at a low rate), with
    the widths that matter: the square, 0 and 1 (silent), both sides of 0.5 and a width whose p + w
    can round up to 2. */
std::vector<Core::Step> stepsToEvaluate()
{
    constexpr auto justBelowOne = 1.0 - std::numeric_limits<double>::epsilon() / 2.0;
    const double widths[] = { 0.5, 0.0, 1.0, 0.3, 0.7, 0.5000001, (double) 0.99999994f };
    const std::pair<double, double> rates[] = { { 48000.0, 550.0 }, { 48000.0, 2500.0 }, { 48000.0, 9000.0 },
                                                { 48000.0, 17000.0 }, { 22050.0, 20000.0 }, { 192000.0, 20.0 } };

    std::mt19937 random (15);
    std::uniform_real_distribution<double> anywhere (0.0, 1.0), nearby (-0.02, 0.02);

    std::vector<Core::Step> steps;
    for (const auto& [rate, frequency] : rates)
        for (const auto width : widths)
        {
            const auto correction = Core::correctionFor (rate, frequency);
            const double edges[] = { 0.0, 0.5, justBelowOne, 0.5 - width, 1.0 - width, 0.5 - correction.span, 0.5 + correction.span };
            for (const auto edge : edges)
                for (int k = 0; k < 6; ++k)
                    steps.push_back ({ dsp::wrapPhase (k == 0 ? edge : edge + nearby (random)), width, correction });
            for (int k = 0; k < 40; ++k)
                steps.push_back ({ anywhere (random), width, correction });
        }

    // Mixed neighbours (four steps of different frequencies and widths), and values that are left
    // to one-by-one evaluation: a phase outside the cycle, a width outside 0..1, NaN.
    std::shuffle (steps.begin(), steps.end(), random);
    const auto nan = std::numeric_limits<double>::quiet_NaN();
    const auto c = Core::correctionFor (48000.0, 3000.0);
    for (const auto& [phase, width] : { std::pair { 5.25, 0.5 }, { -3.75, 0.5 }, { 0.25, 3.5 }, { 0.25, -2.5 }, { nan, 0.5 }, { 0.25, nan } })
    {
        steps.push_back ({ phase, width, c });
        steps.push_back ({ 0.125, 0.5, c });
    }
    return steps;
}

TEST (SquareWaveOscillatorCore, ValuesOfStepsInABatchAreTheValuesOfEachStep)
{
    const auto steps = stepsToEvaluate();
    for (const size_t first : { 0, 1, 2, 3 }) // fours on every alignment
    {
        const auto n = steps.size() - first;
        std::vector<double> values (n);
        std::vector<float> floats (n);
        Core::valuesOf (steps.data() + first, values.data(), n);
        Core::valuesOf (steps.data() + first, floats.data(), n);

        for (size_t i = 0; i < n; ++i)
        {
            const auto& s = steps[first + i];
            const auto expected = Core::valueOf (s);
            ASSERT_EQ (bitsOf (values[i]), bitsOf (expected)) << "phase " << s.phase << ", width " << s.width << ", span " << s.correction.span;
            ASSERT_EQ (bitsOf (floats[i]), bitsOf ((float) expected)) << "phase " << s.phase << ", width " << s.width;
        }
    }
}

#if defined (__GNUC__) && defined (__SSE2__)
TEST (SquareWaveOscillatorCore, SquareQuadsOfAHeldRunAreThePulsesOfItsSamples)
{
    // A held run of width 0.5 started at each of the square's phases of the steps above (around
    // both saws' jumps, at every correction width): its fours from the square's own arithmetic
    // against the general pulse of each sample, and its phase after them.
    const double increments[] = { 0.0, 0.0107, 0.25, 0.4999 };
    for (const auto& s : stepsToEvaluate())
    {
        if (s.width != 0.5 || ! (s.phase >= 0.0 && s.phase < 1.0))
            continue;

        for (const auto increment : increments)
        {
            Core::HeldRun square { s.phase, increment, s.width, s.correction }, general = square, single = square;
            ASSERT_TRUE (square.isSquare());
            for (int quad = 0; quad < 2; ++quad)
            {
                const auto squareValues = square.quadFloats<true>();
                const auto generalValues = general.quadFloats<false>();
                for (int k = 0; k < 4; ++k)
                {
                    const auto expected = bitsOf ((float) single.single());
                    ASSERT_EQ (bitsOf ((float) squareValues[k]), expected) << "phase " << s.phase << ", increment " << increment;
                    ASSERT_EQ (bitsOf ((float) generalValues[k]), expected) << "phase " << s.phase << ", increment " << increment;
                }
            }
            EXPECT_EQ (bitsOf (square.next), bitsOf (single.next));
        }
    }
}
#endif

TEST (SquareWaveOscillatorCore, ForwardPhaseStepsAreItsPhaseSteps)
{
    // From within the cycle, by increments that land just short of one, on it, past it and past
    // two: the same phases as the steps that test both sides.
    constexpr auto justBelowOne = 1.0 - std::numeric_limits<double>::epsilon() / 2.0;
    for (const auto start : { 0.0, -0.0, 0.5, 0.75, justBelowOne })
        for (const auto increment : { 0.0, 0.25, 0.0107, justBelowOne, 1.0, 1.75, 2.5 })
        {
            Core::HeldSteps forward { start, increment }, both = forward;
            ASSERT_TRUE (forward.goesForward());
            for (int k = 0; k < 50; ++k)
            {
                forward.stepForward();
                both.step();
                ASSERT_EQ (bitsOf (forward.next), bitsOf (both.next)) << "from " << start << " by " << increment << ", step " << k;
            }
        }

    EXPECT_FALSE ((Core::HeldSteps { 0.25, -0.01 }.goesForward()));
    EXPECT_FALSE ((Core::HeldSteps { 1.25, 0.01 }.goesForward()));
}

TEST (SquareWaveOscillatorCore, RenderedBlocksAreItsStepsAndValuesSampleBySample)
{
    // Held frequencies and widths (after the ramp), a phase set from outside the cycle, phases
    // that run backwards, and block lengths that leave samples before or after the fours.
    struct Case
    {
        double frequency, width, startPhase;
    };
    for (const auto& [frequency, width, startPhase] : { Case { 550.0, 0.5, 0.0 }, Case { 2500.0, 0.3, 0.9 },
                                                        Case { 9000.0, 0.8, 0.2 }, Case { 17000.0, 0.5, 3.75 },
                                                        Case { -550.0, 0.5, 0.1 }, Case { -2500.0, 0.3, 0.0 } })
    {
        Core rendered, stepped;
        for (auto* core : { &rendered, &stepped })
        {
            core->setSampleRate (48000.0);
            core->parameters.pulseWidth.resetRamp (0);
            core->parameters.pulseWidth.value = (float) width;
            core->updateParameters();
            core->setFrequency (frequency);
            core->phase = startPhase;
        }

        for (const size_t length : { 7, 1, 2, 64, 33 })
        {
            std::vector<float> block (length);
            rendered.render (block.data(), length);
            for (size_t i = 0; i < length; ++i)
                ASSERT_EQ (bitsOf (block[i]), bitsOf ((float) Core::valueOf (stepped.step()))) << frequency << " Hz, sample " << i;
        }
        EXPECT_EQ (bitsOf (rendered.phase), bitsOf (stepped.phase));
    }
}

} // namespace
} // namespace orbo
