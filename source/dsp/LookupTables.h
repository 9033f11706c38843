#pragma once

#include "dsp/simd/DoublePair.h"
#include "dsp/simd/DoubleQuad.h"

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <cmath>
#include <cstring>
#include <utility>

// Precomputed sine and cosine tables, so that per-sample loops read a table instead of calling
// the library functions. Built during static initialisation, read-only afterwards: any thread may
// read them without a lock. Every reader uses a clamped lookup (linear interpolation).

namespace orbo::dsp::waves::detail
{
constexpr double twoPi = 6.283185307179586;

inline double sineWave (double cycles) { return std::sin (twoPi * cycles); }

} // namespace orbo::dsp::waves::detail

namespace orbo::dsp
{
/** x held within 0 .. upper, a NaN at 0: of one value or of a pair or a quad of them. */
inline double heldWithin (double x, double upper) noexcept { return x > 0.0 ? (x < upper ? x : upper) : 0.0; }

#if defined (__SSE2__)
inline DoublePair heldWithin (DoublePair x, double upper) noexcept
{
    // maxpd gives its second operand for a NaN lane
    return { _mm_min_pd (_mm_max_pd (x.lanes, _mm_setzero_pd()), _mm_set1_pd (upper)) };
}
#endif

/** Table positions split into a whole index and its value as a double: of one position, or of a
    pair or a quad of them (positions from 0 up to the table's last entry). */
inline std::pair<size_t, double> splitPosition (double position) noexcept
{
    const auto index = (size_t) position;
    return { index, (double) index };
}

/** A table's entries at an index and the next. */
inline std::pair<double, double> entriesAt (const double* table, size_t index) noexcept
{
    return { table[index], table[index + 1] };
}

#if defined (__SSE2__)
struct PairPosition
{
    __m128i indices;
    DoublePair whole;
};

inline PairPosition splitPosition (DoublePair position) noexcept
{
    const auto indices = _mm_cvttpd_epi32 (position.lanes);
    return { indices, DoublePair { _mm_cvtepi32_pd (indices) } };
}

inline std::pair<DoublePair, DoublePair> entriesAt (const double* table, __m128i indices) noexcept
{
    // Each lane's two entries lie side by side in the table.
    const auto atFirst = _mm_loadu_pd (table + _mm_cvtsi128_si32 (indices));
    const auto atSecond = _mm_loadu_pd (table + _mm_cvtsi128_si32 (_mm_shuffle_epi32 (indices, 1)));
    return { DoublePair { _mm_unpacklo_pd (atFirst, atSecond) }, DoublePair { _mm_unpackhi_pd (atFirst, atSecond) } };
}
#endif

#if defined (__GNUC__)
inline DoubleQuad heldWithin (const DoubleQuad& x, double upper) noexcept
{
    const auto above = select (x.lanes > DoubleQuad (0.0).lanes, x, 0.0);
    return select (above.lanes < DoubleQuad (upper).lanes, above, upper);
}

struct QuadPosition
{
    DoubleQuad::Indices indices;
    DoubleQuad whole;
};

inline QuadPosition splitPosition (const DoubleQuad& position) noexcept
{
    const auto indices = __builtin_convertvector (position.lanes, DoubleQuad::Indices); // truncates
    return { indices, DoubleQuad { __builtin_convertvector (indices, DoubleQuad::Lanes) } };
}

inline std::pair<DoubleQuad, DoubleQuad> entriesAt (const double* table, const DoubleQuad::Indices& indices) noexcept
{
    const double* at[] = { table + indices[0], table + indices[1], table + indices[2], table + indices[3] };
    return { DoubleQuad::Lanes { at[0][0], at[1][0], at[2][0], at[3][0] }, DoubleQuad::Lanes { at[0][1], at[1][1], at[2][1], at[3][1] } };
}
#endif

/** Linear interpolation in a table at a position (or a pair of them) within it: e + f (e' - e)
    for the entries e, e' around it and its fraction f. */
template <typename Value>
forcedinline Value interpolateTable (const double* table, const Value& position) noexcept
{
    const auto [index, whole] = splitPosition (position);
    const auto [first, next] = entriesAt (table, index);
    return first + (position - whole) * (next - first);
}

/** sin (2 pi x) over one cycle, x in 0..1 (held there), read by linear interpolation between 4096
    points: the points and the reading of a juce::dsp::LookupTableTransform over 0..1, one phase or
    a pair of them at a time. Each point is kept with its rise to the next (the difference that the
    reading computes), side by side, so that one load brings both to a lane; a copy rounded to
    float serves readers that interpolate in float. A NaN reads the value at 0. */
class SineCycleTable
{
public:
    static constexpr size_t numPoints = 4096;

    SineCycleTable()
    {
        double points[numPoints];
        for (size_t i = 0; i < numPoints; ++i)
            points[i] = waves::detail::sineWave (juce::jlimit (0.0, 1.0, juce::jmap ((double) i, 0.0, (double) (numPoints - 1), 0.0, 1.0)));
        for (size_t i = 0; i < numPoints; ++i)
        {
            segments[i] = { points[i], i + 1 < numPoints ? points[i + 1] - points[i] : 0.0 }; // the last reads at 1 alone
            floatSegments[i] = { (float) segments[i].start, (float) segments[i].rise };
        }
    }

    /** Point i and its rise to the next, rounded to float: for readers whose result is a float. */
    struct FloatSegment
    {
        float start, rise;
    };

    const FloatSegment& floatSegment (size_t i) const noexcept { return floatSegments[i]; }

    template <typename Value>
    forcedinline Value operator() (const Value& x) const noexcept
    {
        const auto position = scaler * heldWithin (x, 1.0);
        const auto [index, whole] = splitPosition (position);
        const auto [start, rise] = segmentsAt (index);
        return start + (position - whole) * rise;
    }

private:
    static constexpr double scaler = (double) (numPoints - 1);

    /** A point and its rise to the next. */
    struct alignas (16) Segment
    {
        double start, rise;
    };

    std::pair<double, double> segmentsAt (size_t index) const noexcept { return { segments[index].start, segments[index].rise }; }

   #if defined (__SSE2__)
    std::pair<DoublePair, DoublePair> segmentsAt (__m128i indices) const noexcept
    {
        const auto a = _mm_load_pd (&segments[(size_t) _mm_cvtsi128_si32 (indices)].start);
        const auto b = _mm_load_pd (&segments[(size_t) _mm_cvtsi128_si32 (_mm_shuffle_epi32 (indices, 1))].start);
        return { DoublePair { _mm_unpacklo_pd (a, b) }, DoublePair { _mm_unpackhi_pd (a, b) } };
    }
   #endif

    std::array<Segment, numPoints> segments {};
    std::array<FloatSegment, numPoints> floatSegments {};
};

namespace waves::detail
{
    /** sin (2 pi x) over one cycle. */
    inline const SineCycleTable sineCycle;
} // namespace waves::detail
} // namespace orbo::dsp

namespace orbo::dsp::detail
{
inline double sine (double radians) { return std::sin (radians); }
inline double cosine (double radians) { return std::cos (radians); }

/** sin x and cos x over one turn, x in 0..2 pi. */
inline const juce::dsp::LookupTableTransform<double> sinLookup { sine, 0.0, waves::detail::twoPi, 1024 };
inline const juce::dsp::LookupTableTransform<double> cosLookup { cosine, 0.0, waves::detail::twoPi, 1024 };
} // namespace orbo::dsp::detail
