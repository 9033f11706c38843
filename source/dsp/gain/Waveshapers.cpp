#include "dsp/gain/Waveshapers.h"

#include "dsp/simd/AlsoBuiltFor.h"
#include "dsp/simd/Lanes.h"

#include <juce_core/juce_core.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>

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

    /** A table entry: the curve's value there and its step to the next entry away from 0, side by
        side, so that a reading loads both at once. */
    struct Entry
    {
        float value, step;
    };

    /** The curve at 32 entries per unit, read from 0 outwards: entries 0 .. 1024 at x = k / 32
        (the last one the upper limit 3.3 / b, where the table holds above 32), then entries 1025
        .. 2049 at x = -k / 32 (the last one the curve at -32, held below it). Each entry steps
        away from 0, so a reading adds two numbers of the same sign and keeps float's relative
        precision right down to 0, where the curve crosses. */
    constexpr size_t entriesPerSide = 1025;
    using Table = std::array<Entry, 2 * entriesPerSide>;

    Table makeTable()
    {
        // The curve at (k - 1024) / 32 for k = 0 .. 2047, then the upper limit.
        std::array<double, 2049> values {};
        for (int k = 0; k < 2048; ++k)
            values[(size_t) k] = asymmetric ((k - 1024) / 32.0);
        values[2048] = 3.3 / b;

        Table table {};
        for (size_t k = 0; k < entriesPerSide; ++k)
        {
            const auto last = k + 1 == entriesPerSide;
            const auto above = 1024 + k, below = 1024 - k;
            table[k] = { (float) values[above], last ? 0.0f : (float) (values[above + 1] - values[above]) };
            table[entriesPerSide + k] = { (float) values[below], last ? 0.0f : (float) (values[below - 1] - values[below]) };
        }
        return table;
    }

    /** Built when the library loads, never on the audio thread: a table built on first use
        would be built inside the first block that saturates, behind a guard that may wait. */
    const Table asymmetricEntries = makeTable();

    const Table& asymmetricTable() noexcept
    {
        return asymmetricEntries;
    }

    /** Eight floats or ints (two SSE or NEON registers, or one AVX register). */
    using Floats = simd::Lanes<float, 8>;
    using Ints = simd::Lanes<std::int32_t, 8>;
    constexpr size_t lanes = 8;

    /** Eight readings: the distance d = |32 x| from the table's 0, held at 1024 (a NaN there too,
        on the side below 0), split into its entry k and fraction f (exactly: both are floats of
        d's binade), then value + f x step of entry k on x's side. */
    forcedinline Floats asymmetricFromTable (const Table& table, const Floats& x) noexcept
    {
        using namespace simd;
        const auto scaled = Floats (32.0f) * x; // exact
        const auto below = ~(scaled >= Floats (0.0f)); // set below 0 and for NaN
        const auto magnitude = abs (scaled);
        const auto distance = select (magnitude < Floats (1024.0f), magnitude, Floats (1024.0f));
        const auto whole = convert<std::int32_t> (distance); // truncates
        const auto fraction = distance - convert<float> (whole);
        const auto indices = whole + (below.bits() & Ints ((int) entriesPerSide));

        // Each entry is loaded whole, as one 64-bit lane; the values and the steps are then
        // sorted out of the pairs.
        using Pairs = Lanes<double, 4>;
        const auto entryAt = [&table, &indices] (size_t k) {
            double pair;
            std::memcpy (&pair, &table[(size_t) indices[k]], sizeof (pair));
            return pair;
        };
        const auto first = bitCast<float> (Pairs::of (entryAt (0), entryAt (1), entryAt (2), entryAt (3)));
        const auto second = bitCast<float> (Pairs::of (entryAt (4), entryAt (5), entryAt (6), entryAt (7)));
        return evenLanes (first, second) + fraction * oddLanes (first, second);
    }

    /** n < 8 samples read as the first lanes of one vector, the other lanes 0. */
    forcedinline void asymmetricFromTable (const Table& table, float* samples, size_t n) noexcept
    {
        asymmetricFromTable (table, Floats::loadFirst (samples, n)).storeFirst (samples, n);
    }
}

float asymmetricSaturation (float x) noexcept
{
    asymmetricFromTable (asymmetricTable(), &x, 1);
    return x;
}

// Built for AVX2 too (the same operations, eight lanes to a register, no fused multiply-add),
// chosen at run time.
ORBO_ALSO_BUILT_FOR (ORBO_AVX2)
void applyAsymmetricSaturation (float* samples, size_t numSamples) noexcept
{
    const auto& table = asymmetricTable();
    size_t i = 0;
    for (; i + lanes <= numSamples; i += lanes)
        asymmetricFromTable (table, Floats::load (samples + i)).store (samples + i);
    if (i < numSamples)
        asymmetricFromTable (table, samples + i, numSamples - i);
}

} // namespace orbo::dsp::waveshapers
