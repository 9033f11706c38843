#include "dsp/Waveshapers.h"

#include "dsp/AlsoBuiltFor.h"
#include "dsp/LookupTables.h"

#include <juce_core/juce_core.h>

#include <array>
#include <cmath>
#include <cstring>
#include <utility>

namespace orbo::dsp::waveshapers
{
namespace
{
    constexpr double a = 0.9098919046698042;
    constexpr double b = 1.0901080953301958;

    double asymmetric (double x)
    {
        return 3.3 * (1.0 / (a * std::exp (-2.0 * x / 3.3) + b) - 1.0 / (b * std::exp (2.0 * x / 3.3) + a));
    }

    /** 32 entries per unit over -32..32, plus two guard entries at the upper limit 3.3 / b. */
    std::array<double, 2050> makeTable()
    {
        std::array<double, 2050> table {};
        for (int k = 0; k < 2048; ++k)
            table[(size_t) k] = asymmetric ((k - 1024) / 32.0);
        table[2048] = table[2049] = 3.3 / b;
        return table;
    }
}

namespace
{
    const std::array<double, 2050>& asymmetricTable() noexcept
    {
        static const auto table = makeTable(); // built once, on first use, thread-safely
        return table;
    }

    /** The table position of x, 32 x + 1024, held within 0 .. 2048: below 0 (or NaN) it reads
        the first entry; from 2048 on it reads the guard entries, which are equal, so the reading
        is the same as at 2049 and above. */
    template <typename Value>
    forcedinline Value positionOf (const Value& x) noexcept
    {
        return heldWithin (32.0 * x + 1024.0, 2048.0);
    }

    float asymmetricFromTable (const std::array<double, 2050>& table, float x) noexcept
    {
        return (float) interpolateTable (table.data(), positionOf ((double) x));
    }

   #if defined (__GNUC__)
    /** Four samples at a time, each exactly as the scalar reading gives it. */
    void asymmetricFromTable (const std::array<double, 2050>& table, float* fourSamples) noexcept
    {
        DoubleQuad::Floats x;
        std::memcpy (&x, fourSamples, sizeof (x));
        const auto position = positionOf (DoubleQuad { __builtin_convertvector (x, DoubleQuad::Lanes) });
        interpolateTable (table.data(), position).storeAsFloats (fourSamples);
    }
   #endif
}

float asymmetricSaturation (float x) noexcept
{
    return asymmetricFromTable (asymmetricTable(), x);
}

// Built for AVX2 too (the same operations, four lanes to a register, no fused multiply-add),
// chosen at run time.
ORBO_ALSO_BUILT_FOR ("avx2")
void applyAsymmetricSaturation (float* samples, size_t numSamples) noexcept
{
    const auto& table = asymmetricTable();
    size_t i = 0;
   #if defined (__GNUC__)
    for (; i + 4 <= numSamples; i += 4)
        asymmetricFromTable (table, samples + i);
   #endif
    for (; i < numSamples; ++i)
        samples[i] = asymmetricFromTable (table, samples[i]);
}

} // namespace orbo::dsp::waveshapers
