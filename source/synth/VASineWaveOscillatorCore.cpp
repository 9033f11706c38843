#include "synth/VASineWaveOscillatorCore.h"

#include "dsp/AlsoBuiltFor.h"
#include "dsp/DoubleQuad.h"
#include "dsp/LookupTables.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace orbo::vintor
{
namespace
{
    /** Eight floats or ints as compiler vectors (two SSE registers, or one AVX register), so that
        every lane takes the same operations and each choice is a blend of two results. */
    using Floats = float __attribute__ ((vector_size (32)));
    using Ints = int __attribute__ ((vector_size (32)));
    constexpr size_t lanes = 8;

    /** Phases are read in fixed point: units of 2^-19 of a step of the sine table, so that a
        unit's whole part is the table's index and the rest its fraction; a cycle (4095 steps)
        has fewer units than 2^31. */
    constexpr int fractionBits = 19;
    constexpr int unitsPerCycle = (int) (dsp::SineCycleTable::numPoints - 1) << fractionBits;
    static_assert ((double) unitsPerCycle < 2147483648.0);

    /** A group's phases brought within 0..1: whole cycles fold away in double (a conversion
        truncates towards zero) and a NaN reads as 0. The phases of steps lie within 0..1 already,
        where this changes nothing, so it is skipped there. */
    forcedinline dsp::DoubleQuad withinCycle (const dsp::DoubleQuad& p) noexcept
    {
        using dsp::DoubleQuad;
        const DoubleQuad::Lanes zero = { 0.0, 0.0, 0.0, 0.0 };
        const auto truncated = DoubleQuad { __builtin_convertvector (__builtin_convertvector (p.lanes, DoubleQuad::Indices), DoubleQuad::Lanes) };
        const auto folded = dsp::wrapBelowZero (p - truncated);
        return dsp::select ((folded.lanes >= 0.0) & (folded.lanes < 1.0), folded, zero);
    }
}

// Built for AVX2 too (a register per group of eight, the same operations), chosen at run time.
ORBO_ALSO_BUILT_FOR ("avx2")
void VASineWaveOscillatorCore::valuesOf (const Step* steps, float* destination, size_t n) const noexcept
{
    using dsp::DoubleQuad;
    const auto& table = dsp::waves::detail::sineCycle;

    // One pass by groups of eight lanes; the last group is filled up with zeros.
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

        auto low = DoubleQuad::load (phases), high = DoubleQuad::load (phases + 4);
        if (! dsp::allOf ((low.lanes >= 0.0) & (low.lanes < 1.0) & (high.lanes >= 0.0) & (high.lanes < 1.0)))
        {
            low = withinCycle (low);
            high = withinCycle (high);
        }
        // In fixed point, each phase rounded to the nearest unit by adding 2^52, after which the
        // unit count is the low half of the double's bits.
        const DoubleQuad::Lanes round = { 0x1p52, 0x1p52, 0x1p52, 0x1p52 };
        const auto lowUnits = low.lanes * (double) unitsPerCycle + round, highUnits = high.lanes * (double) unitsPerCycle + round;
        const Ints units = __builtin_shufflevector ((Ints) lowUnits, (Ints) highUnits, 0, 2, 4, 6, 8, 10, 12, 14);

        // The sine by linear interpolation in its table, in float: point and rise of each lane's
        // step, one load each.
        const auto indices = units >> fractionBits;
        const Floats fraction = __builtin_convertvector (units & ((1 << fractionBits) - 1), Floats) * (1.0f / (float) (1 << fractionBits));
        Floats start, rise;
        for (size_t k = 0; k < lanes; ++k)
        {
            const auto& segment = table.floatSegment ((size_t) indices[k]);
            start[k] = segment.start;
            rise[k] = segment.rise;
        }
        const auto sine = start + fraction * rise;

        const auto d = (float) drive * sine;
        const auto d2 = d * d, d4 = d2 * d2, d6 = d4 * d2;
        const auto saturated = d * (135135.0f + 17325.0f * d2 + 378.0f * d4 + d6) / (135135.0f + 62370.0f * d2 + 3150.0f * d4 + 28.0f * d6);

        // The triangle's phase, a quarter cycle on (0.7325 cycles), in units wrapped into the
        // cycle, then as a float fraction of the cycle.
        constexpr int quarterOn = (int) ((trianglePhaseOffset + 0.75) * unitsPerCycle + 0.5);
        const auto shifted = units - (unitsPerCycle - quarterOn);
        const Ints wrapped = shifted < 0 ? shifted + unitsPerCycle : shifted;
        const auto q = __builtin_convertvector (wrapped, Floats) * (float) (1.0 / unitsPerCycle);
        const auto slope = 2.0f * q - 1.0f;
        const auto triangle = 2.0f * ((slope < 0.0f ? -slope : slope) - 0.5f);

        const auto r = triangle * (float) triangleMix + saturated * (float) (1.0 - triangleMix) + (float) dcOffset;
        const Floats values = (r < 0.0f ? r * (float) negativeGain : r) * (float) outputGain;
        if (length == lanes)
            std::memcpy (destination + first, &values, sizeof values);
        else
            std::memcpy (destination + first, &values, length * sizeof (float));
    }
}

// Built for AVX2 too (four increments to a division), chosen at run time.
ORBO_ALSO_BUILT_FOR ("avx2")
void VASineWaveOscillatorCore::render (const double* frequencies, float* destination, size_t n) noexcept
{
    if (n == 0)
        return;

    const auto offset = frequencyOffset, multiplier = frequencyMultiplier, rate = sampleRate;
    auto p = phase;
    for (size_t first = 0; first < n; first += runLength)
    {
        const auto length = std::min (runLength, n - first);
        Step steps[runLength];
        if (frequencies == nullptr)
        {
            const auto increment = phaseIncrement;
            for (size_t k = 0; k < length; ++k)
            {
                steps[k] = p;
                p = dsp::wrapPhase (p + increment);
            }
        }
        else
        {
            // incrementFor() of each frequency, as setFrequency() computes it, in lanes.
            double increments[runLength];
            for (size_t k = 0; k < length; ++k)
                increments[k] = (frequencies[first + k] + offset) * multiplier / rate;
            for (size_t k = 0; k < length; ++k)
            {
                steps[k] = p;
                p = dsp::wrapPhase (p + increments[k]);
            }
        }
        valuesOf (steps, destination + first, length);
    }
    phase = p;

    if (frequencies != nullptr)
        setFrequency (frequencies[n - 1]);
}

} // namespace orbo::vintor
