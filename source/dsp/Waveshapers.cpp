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

    /** An entry of the table and its step to the next one, side by side: a reading loads both
        at once. */
    struct Entry
    {
        double value, step;
    };

    /** 32 entries per unit over -32..32, then the upper limit 3.3 / b, where the table holds. */
    constexpr size_t numEntries = 2049;
    using Table = std::array<Entry, numEntries>;

    Table makeTable()
    {
        std::array<double, numEntries + 1> values {};
        for (int k = 0; k < 2048; ++k)
            values[(size_t) k] = asymmetric ((k - 1024) / 32.0);
        values[2048] = values[2049] = 3.3 / b;

        Table table {};
        for (size_t k = 0; k < numEntries; ++k)
            table[k] = { values[k], values[k + 1] - values[k] };
        return table;
    }
}

namespace
{
    const Table& asymmetricTable() noexcept
    {
        static const auto table = makeTable(); // built once, on first use, thread-safely
        return table;
    }

    /** The table position of x, 32 x + 1024, held within 0 .. 2048: below 0 (or NaN) it reads
        the first entry; at 2048 it reads the last, whose step is 0, so the reading is the same
        as above it. */
    template <typename Value>
    forcedinline Value positionOf (const Value& x) noexcept
    {
        return heldWithin (32.0 * x + 1024.0, 2048.0);
    }

    /** e + f (e' - e) for the entries e, e' around the position and its fraction f. */
    float asymmetricFromTable (const Table& table, float x) noexcept
    {
        const auto position = positionOf ((double) x);
        const auto [index, whole] = splitPosition (position);
        const auto& entry = table[index];
        return (float) (entry.value + (position - whole) * entry.step);
    }

   #if defined (__GNUC__)
    /** Four samples at a time, each exactly as the scalar reading gives it. */
    forcedinline void asymmetricFromTable (const Table& table, float* fourSamples) noexcept
    {
        using Pair = double __attribute__ ((vector_size (16)));
        DoubleQuad::Floats x;
        std::memcpy (&x, fourSamples, sizeof (x));
        const auto position = positionOf (DoubleQuad { __builtin_convertvector (x, DoubleQuad::Lanes) });
        const auto [indices, whole] = splitPosition (position);

        Pair entries[4];
        for (size_t k = 0; k < 4; ++k)
            std::memcpy (&entries[k], &table[(size_t) indices[k]], sizeof (Pair));
        // (value, step) of samples 0 and 2 beside those of 1 and 3, then sorted into the values
        // and the steps of all four.
        const DoubleQuad::Lanes evens = __builtin_shufflevector (entries[0], entries[2], 0, 1, 2, 3);
        const DoubleQuad::Lanes odds = __builtin_shufflevector (entries[1], entries[3], 0, 1, 2, 3);
        const DoubleQuad values = __builtin_shufflevector (evens, odds, 0, 4, 2, 6);
        const DoubleQuad steps = __builtin_shufflevector (evens, odds, 1, 5, 3, 7);
        (values + (position - whole) * steps).storeAsFloats (fourSamples);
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
