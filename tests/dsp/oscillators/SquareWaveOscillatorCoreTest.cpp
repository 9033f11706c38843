#include "dsp/oscillators/SquareWaveOscillatorCore.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace orbo
{
namespace
{

using SquareCore = dsp::SquareWaveOscillatorCore;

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

/** The pulse written out plainly, one sample at a time: the phase before the step, the step
    wrap (p + (f + offset) x multiplier / fs), and (saw (p) - saw (wrap (p + w))) / 2 / m, each saw
    2d - 1 (d = wrap (phase + 1/2)) minus the residual entry of the correction 4, 2 or 1 samples
    wide, times 0.97. */
struct PlainSquare
{
    double rate, offset, multiplier, phase;

    static double wrap (double x)
    {
        if (x >= 0.0 && x <= 1.0)
            return x == 1.0 ? 0.0 : x;
        if (x > 1.0 && x < 2.0)
            return x - 1.0;
        if (x > -1.0 && x < 0.0)
            return x + 1.0;
        return std::fmod (std::fmod (x, 1.0) + 1.0, 1.0);
    }

    double saw (double at, double f) const
    {
        const auto d = wrap (at + 0.5);
        const auto w = f <= rate / 8.0 ? 4.0 : (f <= rate / 4.0 ? 2.0 : 1.0);
        const auto* table = w == 1.0 ? SquareCore::narrowResidual() : SquareCore::wideResidual();
        const auto h = std::abs (f / rate);
        auto c = 0.0;
        auto position = -1.0;
        if (d > 1.0 - w * h)
            position = ((d - 1.0) / (h * w) + 1.0) * 2047.0;
        else if (d < w * h)
            position = d / (h * w) * 2047.0 + 2048.0;
        if (position >= 0.0)
            if (const auto index = (int) (float) position; index <= 4095)
                c = -table[index];
        return (2.0 * d - 1.0 + c) * 0.97;
    }

    double next (double frequency, double width)
    {
        const auto p = phase;
        const auto f = (frequency + offset) * multiplier;
        phase = wrap (p + f / rate);
        const auto m = width < 0.5 ? 1.0 - width : width;
        return (0.5 * saw (p, f) - 0.5 * saw (wrap (p + width), f)) / m;
    }
};

TEST (SquareWaveOscillatorCore, BlocksFollowThePlainArithmeticSampleBySample)
{
    // Held and moving frequencies across all three correction widths (a sweep through fs / 8 and
    // fs / 4), a span past half a cycle at a low rate, held widths (the square, both sides of it,
    // the silent 0 and 1) and a width ramp, a phase set from outside the cycle, an offset that
    // makes the increment negative, in blocks of 1, odd lengths and lengths around the fours and
    // runs. The phase is the plain one to the bit; each pulse within 1e-6 of it. A block whose
    // samples are not taken steps the phase and the width all the same.
    struct Case
    {
        double rate, from, to, width, widthTarget, startPhase, offset, multiplier;
    };
    const Case cases[] = {
        { 48000.0, 550.0, 550.0, 0.5, 0.5, 0.0, 0.0, 1.0 },        { 48000.0, 2500.0, 2500.0, 0.3, 0.3, 0.9, 0.0, 1.0 },
        { 48000.0, 9000.0, 9000.0, 0.8, 0.8, 0.2, 0.0, 1.0 },      { 48000.0, 17000.0, 17000.0, 0.5, 0.5, 3.75, 0.0, 1.0 },
        { 22050.0, 20000.0, 20000.0, 0.5, 0.5, 0.0, 0.0, 1.0 },    { 192000.0, 20.0, 20.0, 0.7, 0.7, 0.3, 0.0, 1.0 },
        { 48000.0, 200.0, 16000.0, 0.5, 0.5, 0.0, 0.0, 1.0 },      { 96000.0, 3000.0, 700.0, 0.5, 0.2, 0.6, 0.0, 1.0 },
        { 48000.0, 550.0, 800.0, 0.0, 0.0, 0.1, 0.0, 1.0 },        { 48000.0, 550.0, 800.0, 1.0, 1.0, 0.1, 0.0, 1.0 },
        { 48000.0, 550.0, 550.0, 0.5, 0.5, 0.4, -1500.0, 0.5 },    { 48000.0, 300.0, 2000.0, 0.4, 0.4, -0.25, -800.0, 1.0 },
    };
    const size_t lengths[] = { 1, 3, 4, 5, 31, 32, 33, 7, 100, 2, 64, 255 };

    for (const auto& c : cases)
        for (const bool taken : { true, false })
        {
            const auto moving = c.from != c.to;
            SquareCore core;
            core.setSampleRate (c.rate);
            core.frequencyOffset = c.offset;
            core.frequencyMultiplier = c.multiplier;
            core.parameters.pulseWidth.setInitialValue ((float) c.width);
            core.parameters.pulseWidth.value = (float) c.widthTarget;
            core.updateParameters(); // a ramp of 3 ms where the target differs
            core.phase = c.startPhase;
            core.setFrequency (c.from);

            PlainSquare plain { c.rate, c.offset, c.multiplier, c.startPhase };
            auto width = core.parameters.pulseWidth.smoother; // the same ramp, stepped by hand

            size_t t = 0;
            auto lastFrequency = c.from;
            for (int block = 0; t < 1500; ++block)
            {
                const auto n = lengths[(size_t) block % std::size (lengths)];
                std::vector<double> frequencies (n);
                for (size_t i = 0; i < n; ++i)
                    frequencies[i] = c.from * std::pow (c.to / c.from, (double) (t + i) / 1500.0);

                std::vector<float> out (n);
                core.render (moving ? frequencies.data() : nullptr, taken ? out.data() : nullptr, n);
                lastFrequency = moving ? frequencies[n - 1] : c.from;

                for (size_t i = 0; i < n; ++i, ++t)
                {
                    const auto expected = plain.next (moving ? frequencies[i] : c.from, (double) width.getNextValue());
                    if (taken)
                    {
                        ASSERT_NEAR (out[i], expected, 1.0e-6) << c.from << " Hz at " << c.rate << ", width " << c.width << ", sample " << t;
                    }
                }
                ASSERT_EQ (bitsOf (core.phase), bitsOf (plain.phase)) << c.from << " Hz at " << c.rate << ", after sample " << t;
            }
            EXPECT_EQ (core.parameters.pulseWidth.nextValue(), width.getNextValue());
            EXPECT_EQ (core.frequency, lastFrequency) << "the last frequency is set";
        }
}

TEST (SquareWaveOscillatorCore, SkippedBlocksStepAHeldIncrementToTheBit)
{
    // Samples not taken at a held frequency: the phase runs through whole binades at once, yet
    // ends where wrapPhase (p + increment) sample by sample ends, over long blocks, for small and
    // large increments, a power of two (whose steps land on 1 exactly), increments halfway
    // between two phases of the top binades (whose steps there round to the even one, which an
    // odd phase there shows), a zero and a negative increment, and phases starting anywhere. A
    // rate of 1 makes the frequency the increment itself.
    const auto halfway = [] (double increment, int unitExponent)
    {
        const auto unit = std::ldexp (1.0, unitExponent);
        return std::round (increment / unit) * unit + 0.5 * unit;
    };
    const double increments[] = { 1.0e-5, 0.0083, 0.0208, 0x1p-7, 0.3, 0.7, halfway (0.01, -53), halfway (0.0123, -54), 0.0, -0.013 };
    const double startPhases[] = { 0.0, 0.3, 0.5, 0.5 + 0x1p-53, 0.25 + 0x1p-54, 1.0e-3, 0.999, 2.5 };
    const size_t lengths[] = { 20, 4096, 7, 1000, 1, 333 };

    for (const auto increment : increments)
        for (const auto start : startPhases)
        {
            SquareCore core;
            core.setSampleRate (1.0);
            core.setFrequency (increment);
            core.phase = start;
            auto expected = start;
            for (const auto n : lengths)
            {
                core.render (nullptr, static_cast<float*> (nullptr), n);
                for (size_t i = 0; i < n; ++i)
                    expected = PlainSquare::wrap (expected + increment);
                ASSERT_EQ (bitsOf (core.phase), bitsOf (expected)) << "increment " << increment << " from " << start << " after " << n;
            }
        }
}

TEST (SquareWaveOscillatorCore, NextSampleIsABlockOfOne)
{
    // The per-sample call and a block give the same bits, as float and as double.
    SquareCore single, block;
    for (auto* core : { &single, &block })
    {
        core->setSampleRate (48000.0);
        core->parameters.pulseWidth.value = 0.35f;
        core->updateParameters();
        core->setFrequency (7000.0);
    }
    std::vector<float> out (300);
    block.render (nullptr, out.data(), out.size());
    for (size_t i = 0; i < out.size(); ++i)
        ASSERT_EQ (bitsOf ((float) single.nextSample()), bitsOf (out[i])) << i;
    EXPECT_EQ (bitsOf (single.phase), bitsOf (block.phase));
}

TEST (SquareWaveOscillatorCore, ANaNPhaseOrFrequencyNeverReachesTheTable)
{
    // A hostile state: the lanes read the residual tables only within them, and a phase that is
    // not a number starts again from 0.
    const auto nan = std::numeric_limits<double>::quiet_NaN();
    SquareCore core;
    core.setSampleRate (48000.0);
    core.phase = nan;
    core.setFrequency (440.0);
    std::vector<float> out (64);
    core.render (nullptr, out.data(), out.size());
    for (const auto x : out)
        ASSERT_TRUE (std::isfinite (x));
    EXPECT_TRUE (core.phase >= 0.0 && core.phase < 1.0);

    std::vector<double> frequencies (64, nan);
    core.render (frequencies.data(), out.data(), out.size()); // NaN values, read nowhere
}

} // namespace
} // namespace orbo
