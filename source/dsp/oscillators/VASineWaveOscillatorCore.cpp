#include "dsp/oscillators/VASineWaveOscillatorCore.h"

#include "dsp/simd/AlsoBuiltFor.h"
#include "dsp/simd/Lanes.h"
#include "dsp/oscillators/HeldPhaseSteps.h"
#include "dsp/oscillators/PhaseWrap.h"
#include "dsp/LookupTables.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace orbo::vintor
{
namespace
{
    /** Eight floats or ints (two SSE or NEON registers, or one AVX register), so that every lane
        takes the same operations and each choice is a blend of two results; the phases in double,
        four to a quad. */
    using Floats = dsp::simd::Lanes<float, 8>;
    using Ints = dsp::simd::Lanes<std::int32_t, 8>;
    using FloatQuad = dsp::simd::Lanes<float, 4>;
    using Quad = dsp::simd::Lanes<double, 4>;
    constexpr size_t lanes = 8;

    using Core = VASineWaveOscillatorCore;
    constexpr auto numSteps = dsp::SineCycleTable::numPoints;

    /** Phases are read in fixed point: units of 2^-19 of a step of the sine table, so that a
        unit's whole part is the table's index and the rest its fraction; a cycle (4095 steps)
        has fewer units than 2^31. */
    constexpr int fractionBits = 19;
    constexpr int unitsPerCycle = (int) (numSteps - 1) << fractionBits;
    static_assert ((double) unitsPerCycle < 2147483648.0);

    /** The saturated sine's share of the waveform, (1 - triangle mix) x tanh (drive x sine) +
        DC offset with the rational tanh (less the triangle mix, the constant term of the
        triangle's share), over each step of the sine table (the sine linear in the
        step's fraction t there, from the table's float copy) as a quadratic in t:
        c0 + t (c1 + t c2) through its values at t = 0, 1/2 and 1. Over a step the sine moves by
        at most 2 pi / 4095, so the quadratic stays within 1e-10 of the rational function, far
        below a float's rounding. Four floats a step, one aligned load a lane. */
    class SaturatedSineSteps
    {
    public:
        SaturatedSineSteps() noexcept
        {
            const auto& table = dsp::waves::detail::sineCycle;
            for (size_t i = 0; i < numSteps; ++i)
            {
                const auto& segment = table.floatSegment (i);
                const auto at = [&segment] (double t) { return share ((double) segment.start + t * (double) segment.rise); };
                const auto start = at (0.0), middle = at (0.5), end = at (1.0);
                const auto curve = 2.0 * (start - 2.0 * middle + end);
                steps[i] = { (float) start, (float) (end - start - curve), (float) curve, 0.0f };
            }
        }

        struct alignas (16) Step
        {
            float c0, c1, c2, unused;
        };

        /** Each lane's three coefficients as three vectors of eight lanes: four floats of a step
            per lane, transposed. */
        forcedinline void coefficientsAt (const Ints& indices, Floats& c0, Floats& c1, Floats& c2) const noexcept
        {
            using dsp::simd::shuffle;
            FloatQuad rows[lanes];
            for (size_t k = 0; k < lanes; ++k)
                rows[k] = FloatQuad::load (&steps[(size_t) indices[k]].c0);

            // Lanes k and k + 4 side by side, then the 4 x 4 transpose within each half.
            Floats r[4];
            for (size_t k = 0; k < 4; ++k)
                r[k] = dsp::simd::concatenate (rows[k], rows[k + 4]);
            const auto ab = shuffle<0, 8, 1, 9, 4, 12, 5, 13> (r[0], r[1]);  // a0 b0 a1 b1 | e0 f0 e1 f1
            const auto cd = shuffle<0, 8, 1, 9, 4, 12, 5, 13> (r[2], r[3]);  // c0 d0 c1 d1 | g0 h0 g1 h1
            const auto ab2 = shuffle<2, 10, 3, 11, 6, 14, 7, 15> (r[0], r[1]); // a2 b2 .. | e2 f2 ..
            const auto cd2 = shuffle<2, 10, 3, 11, 6, 14, 7, 15> (r[2], r[3]);
            c0 = shuffle<0, 1, 8, 9, 4, 5, 12, 13> (ab, cd);
            c1 = shuffle<2, 3, 10, 11, 6, 7, 14, 15> (ab, cd);
            c2 = shuffle<0, 1, 8, 9, 4, 5, 12, 13> (ab2, cd2);
        }

    private:
        /** (1 - triangle mix) x d (135135 + 17325 d^2 + 378 d^4 + d^6) / (135135 + 62370 d^2 + 3150 d^4 + 28 d^6)
            + DC offset - triangle mix (the triangle's constant term), for d = drive x sine. */
        static double share (double sine) noexcept
        {
            const auto d = Core::drive * sine;
            const auto d2 = d * d, d4 = d2 * d2, d6 = d4 * d2;
            const auto saturated = d * (135135.0 + 17325.0 * d2 + 378.0 * d4 + d6) / (135135.0 + 62370.0 * d2 + 3150.0 * d4 + 28.0 * d6);
            return saturated * (1.0 - Core::triangleMix) + Core::dcOffset - Core::triangleMix;
        }

        std::array<Step, numSteps> steps {};
    };

    // Built after the sine table: an inline variable defined earlier in this file.
    const SaturatedSineSteps saturatedSine;

    /** A group's phases brought within 0..1: whole cycles fold away in double (a conversion
        truncates towards zero) and a NaN reads as 0. The phases of steps lie within 0..1 already,
        where this changes nothing, so it is skipped there. */
    forcedinline Quad withinCycle (const Quad& p) noexcept
    {
        using namespace dsp::simd;
        const auto truncated = convert<double> (convert<std::int32_t> (p));
        const auto difference = p - truncated;
        const auto folded = difference + select (difference < Quad (0.0), Quad (1.0), Quad (0.0)); // x + 1 below 0
        return select ((folded >= Quad (0.0)) & (folded < Quad (1.0)), folded, Quad (0.0));
    }

    /** The waveform at eight phases (four in each quad) in float lanes, the first `length` of
        them written to destination: the one evaluation that every value of the core comes from. */
    forcedinline void writeWaveformAt (const Quad& lowPhases, const Quad& highPhases, float* destination, size_t length) noexcept
    {
        using namespace dsp::simd;
        auto low = lowPhases, high = highPhases;
        if (! allOf ((low >= Quad (0.0)) & (low < Quad (1.0)) & (high >= Quad (0.0)) & (high < Quad (1.0))))
        {
            low = withinCycle (low);
            high = withinCycle (high);
        }

        // In fixed point, each phase rounded to the nearest unit by adding 2^52, after which the
        // unit count is the low half of the double's bits.
        const Quad round (0x1p52);
        const auto lowUnits = low * Quad ((double) unitsPerCycle) + round, highUnits = high * Quad ((double) unitsPerCycle) + round;
        const Ints units = evenLanes (bitCast<std::int32_t> (lowUnits), bitCast<std::int32_t> (highUnits));

        // The saturated sine's share from its step's quadratic at the step's fraction.
        const auto t = convert<float> (units & Ints ((1 << fractionBits) - 1)) * Floats (1.0f / (float) (1 << fractionBits));
        Floats c0, c1, c2;
        saturatedSine.coefficientsAt (units >> fractionBits, c0, c1, c2);
        const auto saturated = c0 + t * (c1 + t * c2);

        // The triangle, 2 |2 q - 1| - 1 at its phase q a quarter cycle on (0.7325 cycles): with s
        // the units from that quarter's start, within (-1, 1) cycles, |2 q - 1| = |2 |s| - 1| in
        // cycles, so no wrap is needed. Its -1 x mix is in the table's constant term.
        constexpr int quarterOn = (int) ((Core::trianglePhaseOffset + 0.75) * unitsPerCycle + 0.5);
        const auto shifted = units - Ints (unitsPerCycle - quarterOn);
        const auto distance = select (shifted < Ints (0), -shifted, shifted);
        const auto slope = convert<float> (distance) * Floats ((float) (2.0 / unitsPerCycle)) - Floats (1.0f);
        const auto r = abs (slope) * Floats ((float) (2.0 * Core::triangleMix)) + saturated;

        // The negative half scaled down, and the output gain, in one product.
        const auto values = r * select (r < Floats (0.0f), Floats ((float) (Core::negativeGain * Core::outputGain)), Floats ((float) Core::outputGain));
        if (length == lanes)
            values.store (destination);
        else
            values.storeFirst (destination, length);
    }

    /** A held increment's steps in closed form (see dsp::HeldPhaseSteps), a group of eight at a
        time: while a group's phases stay within the binade, they are p, p + d, ..., p + 7d and the
        next group's p + 8d, exactly the phases of wrapPhase (p + i) step by step. */
    class HeldSteps
    {
    public:
        /** Takes the binade of phase p for the increment; none (every group declines) for a phase
            below 2^-900 or not a number, or a negative, halfway or too large increment. */
        forcedinline void prepare (double p, double increment) noexcept
        {
            steps.prepare (p, increment);
            const auto d = steps.step();
            lowSums = Quad::of (0.0, d, 2.0 * d, 3.0 * d);
            highSums = Quad::of (4.0 * d, 5.0 * d, 6.0 * d, 7.0 * d);
            groupSum = 8.0 * d;
        }

        /** The phases of a group of eight from p, and p moved on past them; false, changing
            nothing, for a group that would leave the binade (a wrap included). Multiples of u
            below b, the sums k d are exact. */
        forcedinline bool step (double& p, Quad& low, Quad& high) const noexcept
        {
            const auto from = p;
            if (! steps.advance (p, groupSum))
                return false;

            low = Quad (from) + lowSums;
            high = Quad (from) + highSums;
            return true;
        }

    private:
        dsp::HeldPhaseSteps steps;
        Quad lowSums = 0.0, highSums = 0.0;
        double groupSum = 0.0;
    };

    /** The phases of the group of samples first .. first + 7 (those from n on step by 0, so that
        p ends as the phase after sample n - 1): each sample's increment (incrementFor() of its
        frequency, as setFrequency() computes it, in lanes; the held increment without
        frequencies), then the phases added up in order with the wrap of step(), in closed form
        where a held increment allows it. */
    struct GroupSteps
    {
        const double* frequencies;
        size_t n;
        double heldIncrement;
        Quad offset, multiplier, rate;

        forcedinline void operator() (size_t first, double& p, HeldSteps& held, Quad& low, Quad& high) const noexcept
        {
            using namespace dsp::simd;
            const auto length = std::min (lanes, n - first);
            if (frequencies == nullptr && length == lanes && held.step (p, low, high))
                return;

            low = heldIncrement;
            high = heldIncrement;
            if (frequencies != nullptr)
            {
                const auto* groupFrequencies = frequencies + first;
                double padded[lanes];
                if (length < lanes)
                {
                    for (size_t k = 0; k < lanes; ++k)
                        padded[k] = k < length ? groupFrequencies[k] : 0.0;
                    groupFrequencies = padded;
                }
                low = (Quad::load (groupFrequencies) + offset) * multiplier / rate;
                high = (Quad::load (groupFrequencies + 4) + offset) * multiplier / rate;
            }
            if (length < lanes)
            {
                const auto lowLanes = Quad::laneIndices(), highLanes = lowLanes + Quad (4.0);
                const Quad zero = 0.0, last = (double) length;
                low = select (lowLanes < last, low, zero);
                high = select (highLanes < last, high, zero);
            }

            // The phases added up in order. While the phase starts within the cycle, every
            // increment is at least 0 and the last sum stays below 1, no sum leaves the cycle and
            // wrapPhase() would change none of them: then the eight sums stand as they are, with
            // no test between them. Otherwise they are added up again, each wrapped in turn.
            alignas (32) double increments[lanes], phases[lanes + 1];
            low.store (increments);
            high.store (increments + 4);
            const Quad zero = 0.0;
            phases[0] = p;
            for (size_t k = 0; k < lanes; ++k)
                phases[k + 1] = phases[k] + increments[k];
            if (phases[0] >= 0.0 && phases[lanes] < 1.0 && allOf ((low >= zero) & (high >= zero)))
            {
                p = phases[lanes];
            }
            else
            {
                // Each lane's increment gives way to its phase, wrapped as step() wraps it.
                for (size_t k = 0; k < lanes; ++k)
                {
                    phases[k] = p;
                    p = dsp::wrapPhase (p + increments[k]);
                }
            }
            low = Quad::load (phases);
            high = Quad::load (phases + 4);
            if (frequencies == nullptr)
                held.prepare (p, heldIncrement);
        }
    };
}

// Built for AVX2 too (a register per group of eight, the same operations), chosen at run time.
ORBO_ALSO_BUILT_FOR (ORBO_AVX2)
void VASineWaveOscillatorCore::valuesOf (const Step* steps, float* destination, size_t n) const noexcept
{
    // By groups of eight lanes; the last group is filled up with zeros.
    for (size_t first = 0; first < n; first += lanes)
    {
        const auto length = std::min (lanes, n - first);
        const auto* phases = steps + first;
        double padded[lanes];
        if (length < lanes)
        {
            std::fill (std::copy (phases, phases + length, padded), padded + lanes, 0.0);
            phases = padded;
        }
        writeWaveformAt (Quad::load (phases), Quad::load (phases + 4), destination + first, length);
    }
}

// Built for AVX2 too (four increments to a division, a register per group), chosen at run time.
ORBO_ALSO_BUILT_FOR (ORBO_AVX2)
void VASineWaveOscillatorCore::render (const double* frequencies, float* destination, size_t n) noexcept
{
    if (n == 0)
        return;

    // One pass by groups of eight, their phases kept in registers: each group's values are
    // computed after the next group's phases, so that the next phases, which wait on the ones
    // before, are added up while the values take their time.
    const GroupSteps stepsOfGroup { frequencies, n, phaseIncrement, frequencyOffset, frequencyMultiplier, sampleRate };
    auto p = phase;
    HeldSteps held;
    Quad low = 0.0, high = 0.0;
    stepsOfGroup (0, p, held, low, high);
    for (size_t first = 0; first < n; first += lanes)
    {
        Quad nextLow = 0.0, nextHigh = 0.0;
        if (first + lanes < n)
            stepsOfGroup (first + lanes, p, held, nextLow, nextHigh);
        writeWaveformAt (low, high, destination + first, std::min (lanes, n - first));
        low = nextLow;
        high = nextHigh;
    }
    phase = p;

    if (frequencies != nullptr)
        setFrequency (frequencies[n - 1]);
}

} // namespace orbo::vintor
