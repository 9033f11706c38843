#include "dsp/Waveshapers.h"

#include "dsp/DoublePair.h"

#include <juce_core/juce_core.h>

#include <array>
#include <cmath>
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

    /** A table position held within 0 .. 2048: below 0 (or NaN) it reads the first entry; from
        2048 on it reads the guard entries, which are equal, so the reading is the same as at 2049
        and above. */
    double withinTable (double position) noexcept
    {
        const auto above = position > 0.0 ? position : 0.0; // NaN too goes to 0
        return above < 2048.0 ? above : 2048.0;
    }

   #if defined (__SSE2__)
    DoublePair withinTable (DoublePair position) noexcept
    {
        // maxpd gives its second operand for a NaN lane
        return { _mm_min_pd (_mm_max_pd (position.lanes, _mm_setzero_pd()), _mm_set1_pd (2048.0)) };
    }
   #endif

    /** x's position in the table, 32 x + 1024, and the two entries around it, linearly
        interpolated: `read (index)` gives the entries at an index and the next. */
    template <typename Value, typename Index, typename Read>
    forcedinline Value fromTable (Value x, Read&& read) noexcept
    {
        const auto position = withinTable (32.0 * x + 1024.0);
        const auto [index, whole] = Index::of (position);
        const auto [first, next] = read (index);
        return first + (position - whole) * (next - first);
    }

    struct ScalarIndex
    {
        static std::pair<size_t, double> of (double position) noexcept
        {
            const auto index = (size_t) position;
            return { index, (double) index };
        }
    };

    float asymmetricFromTable (const std::array<double, 2050>& table, float x) noexcept
    {
        return (float) fromTable<double, ScalarIndex> ((double) x, [&table] (size_t i)
                                                       { return std::pair { table[i], table[i + 1] }; });
    }

   #if defined (__SSE2__)
    struct PairIndex
    {
        struct Split
        {
            __m128i indices;
            DoublePair whole;
        };

        static Split of (DoublePair position) noexcept
        {
            const auto indices = _mm_cvttpd_epi32 (position.lanes);
            return { indices, DoublePair { _mm_cvtepi32_pd (indices) } };
        }
    };

    /** Two samples at a time, each exactly as the scalar reading gives it. */
    __m128 asymmetricFromTable (const std::array<double, 2050>& table, __m128 twoSamples) noexcept
    {
        const auto y = fromTable<DoublePair, PairIndex> (DoublePair { _mm_cvtps_pd (twoSamples) }, [&table] (__m128i indices)
        {
            // Each lane's two entries lie side by side in the table.
            const auto atFirst = _mm_loadu_pd (table.data() + _mm_cvtsi128_si32 (indices));
            const auto atSecond = _mm_loadu_pd (table.data() + _mm_cvtsi128_si32 (_mm_shuffle_epi32 (indices, 1)));
            return std::pair { DoublePair { _mm_unpacklo_pd (atFirst, atSecond) }, DoublePair { _mm_unpackhi_pd (atFirst, atSecond) } };
        });
        return _mm_cvtpd_ps (y.lanes);
    }
   #endif
}

float asymmetricSaturation (float x) noexcept
{
    return asymmetricFromTable (asymmetricTable(), x);
}

void applyAsymmetricSaturation (float* samples, size_t numSamples) noexcept
{
    const auto& table = asymmetricTable();
    size_t i = 0;
   #if defined (__SSE2__)
    for (; i + 4 <= numSamples; i += 4)
    {
        const auto x = _mm_loadu_ps (samples + i);
        const auto low = asymmetricFromTable (table, x);
        const auto high = asymmetricFromTable (table, _mm_movehl_ps (x, x));
        _mm_storeu_ps (samples + i, _mm_movelh_ps (low, high));
    }
   #endif
    for (; i < numSamples; ++i)
        samples[i] = asymmetricFromTable (table, samples[i]);
}

} // namespace orbo::dsp::waveshapers
