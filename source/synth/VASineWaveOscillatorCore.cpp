#include "synth/VASineWaveOscillatorCore.h"

#include "dsp/AlsoBuiltFor.h"
#include "dsp/DoubleQuad.h"
#include "dsp/LookupTables.h"

#include <algorithm>
#include <cstring>

namespace orbo::vintor
{
namespace
{
    /** Values are computed in runs of up to this many. */
    constexpr size_t runLength = 64;

    /** The shape's lanes: eight floats, one AVX register. */
    constexpr size_t lanes = 8;
    static_assert (runLength % lanes == 0);
}

void VASineWaveOscillatorCore::valuesOf (const Step* steps, float* destination, size_t n) const noexcept
{
    for (size_t first = 0; first < n; first += runLength)
    {
        const auto length = std::min (runLength, n - first);

        // Both loops go by whole groups of lanes: the last group is filled up with zeros.
        const auto padded = (length + lanes - 1) / lanes * lanes;
        double phases[runLength];
        std::copy (steps + first, steps + first + length, phases);
        std::fill (phases + length, phases + padded, 0.0);

        float phasesInCycle[runLength], sines[runLength];
        phasesAndSines (phases, phasesInCycle, sines, padded);
        shape (phasesInCycle, sines, destination + first, length);
    }
}

// Built for AVX2 too (four lanes to a register, the same operations), chosen at run time.
ORBO_ALSO_BUILT_FOR ("avx2")
void VASineWaveOscillatorCore::phasesAndSines (const double* phases, float* phasesInCycle, float* sines, size_t n) noexcept
{
    // Whole cycles fold away in double (a conversion truncates towards zero); the sine is read
    // from its table in double, then both are rounded to float.
    using dsp::DoubleQuad;
    for (size_t first = 0; first < n; first += 4)
    {
        const auto p = DoubleQuad::load (phases + first);
        const auto truncated = DoubleQuad { __builtin_convertvector (__builtin_convertvector (p.lanes, DoubleQuad::Indices), DoubleQuad::Lanes) };
        const auto inCycle = dsp::wrapBelowZero (p - truncated);
        const auto folded = inCycle.toFloats();
        const auto sine = dsp::waves::detail::sineCycle (inCycle).toFloats();
        std::memcpy (phasesInCycle + first, &folded, sizeof folded);
        std::memcpy (sines + first, &sine, sizeof sine);
    }
}

// Built for AVX2 too (one register per group, the same operations), chosen at run time.
ORBO_ALSO_BUILT_FOR ("avx2")
void VASineWaveOscillatorCore::shape (const float* phases, const float* sines, float* destination, size_t n) noexcept
{
    // Groups of eight lanes as compiler vectors (two SSE registers, or one AVX register), so that
    // every lane takes the same operations and each choice is a blend of two results.
    using Floats = float __attribute__ ((vector_size (32)));
    using Ints = int __attribute__ ((vector_size (32)));

    for (size_t first = 0; first < n; first += lanes)
    {
        Floats p, sine;
        std::memcpy (&p, phases + first, sizeof p);
        std::memcpy (&sine, sines + first, sizeof sine);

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
        std::memcpy (destination + first, &values, std::min (sizeof values, (n - first) * sizeof (float)));
    }
}

} // namespace orbo::vintor
