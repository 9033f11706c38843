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
    /** Eight floats as a compiler vector (two SSE registers, or one AVX register), so that every
        lane takes the same operations and each choice is a blend of two results. */
    using Floats = float __attribute__ ((vector_size (32)));
    using Ints = int __attribute__ ((vector_size (32)));
    constexpr size_t lanes = 8;

    using Quarter = float __attribute__ ((vector_size (16)));

    /** Four phases and the sine read from its table at them in double, both rounded to float.
        Whole cycles fold away in double (a conversion truncates towards zero); the phases of
        steps lie within 0..1 already, where folding changes nothing, so it is skipped there. */
    forcedinline std::pair<Quarter, Quarter> phasesAndSines (const double* phases) noexcept
    {
        using dsp::DoubleQuad;
        auto p = DoubleQuad::load (phases);
        if (! dsp::allOf ((p.lanes >= 0.0) & (p.lanes < 1.0)))
        {
            const auto truncated = DoubleQuad { __builtin_convertvector (__builtin_convertvector (p.lanes, DoubleQuad::Indices), DoubleQuad::Lanes) };
            p = dsp::wrapBelowZero (p - truncated);
        }
        return { p.toFloats(), dsp::waves::detail::sineCycle (p).toFloats() };
    }
}

// Built for AVX2 too (a register per group of eight, the same operations), chosen at run time.
ORBO_ALSO_BUILT_FOR ("avx2")
void VASineWaveOscillatorCore::valuesOf (const Step* steps, float* destination, size_t n) const noexcept
{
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

        // Both halves are joined in registers (a store of halves read back whole would stall).
        const auto [lowPhases, lowSines] = phasesAndSines (phases);
        const auto [highPhases, highSines] = phasesAndSines (phases + 4);
        const Floats p = __builtin_shufflevector (lowPhases, highPhases, 0, 1, 2, 3, 4, 5, 6, 7);
        const Floats sine = __builtin_shufflevector (lowSines, highSines, 0, 1, 2, 3, 4, 5, 6, 7);

        const auto d = (float) drive * sine;
        const auto d2 = d * d, d4 = d2 * d2, d6 = d4 * d2;
        const auto saturated = d * (135135.0f + 17325.0f * d2 + 378.0f * d4 + d6) / (135135.0f + 62370.0f * d2 + 3150.0f * d4 + 28.0f * d6);

        // The triangle's phase, a quarter cycle on: x lies in [0.7325, 1.7325) for a phase in
        // [0, 1), so its whole part is its truncation.
        const auto x = p + (float) (trianglePhaseOffset + 0.75);
        const auto q = x - __builtin_convertvector (__builtin_convertvector (x, Ints), Floats);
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
