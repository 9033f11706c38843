#pragma once

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <cmath>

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
/** x held within 0 .. upper, a NaN at 0. */
inline double heldWithin (double x, double upper) noexcept { return x > 0.0 ? (x < upper ? x : upper) : 0.0; }

/** sin (2 pi x) over one cycle, x in 0..1 (held there), read by linear interpolation between 4096
    points: the points and the reading of a juce::dsp::LookupTableTransform over 0..1. Each point is
    kept with its rise to the next (the difference that the reading computes), side by side; a copy
    rounded to float serves readers that interpolate in float. A NaN reads the value at 0. */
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
            const auto rise = i + 1 < numPoints ? points[i + 1] - points[i] : 0.0; // the last reads at 1 alone
            segments[2 * i] = points[i];
            segments[2 * i + 1] = rise;
            floatSegments[i] = { (float) points[i], (float) rise };
        }
    }

    /** Point i and its rise to the next, rounded to float: for readers whose result is a float. */
    struct FloatSegment
    {
        float start, rise;
    };

    const FloatSegment& floatSegment (size_t i) const noexcept { return floatSegments[i]; }

    double operator() (double x) const noexcept
    {
        const auto position = scaler * heldWithin (x, 1.0);
        const auto index = (size_t) position;
        return segments[2 * index] + (position - (double) index) * segments[2 * index + 1];
    }

private:
    static constexpr double scaler = (double) (numPoints - 1);

    std::array<double, 2 * numPoints> segments {}; // each point, then its rise to the next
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
