#pragma once

#include "dsp/simd/Lanes.h"

#include <array>
#include <cstddef>
#include <type_traits>
#include <utility>

namespace orbo::dsp::va
{

constexpr double twoPi = 6.283185307179586;

/** The highest cutoff a filter tunes to, as a share of the rate it runs at. The prewarped gain
    tan (pi fc / fs) grows without bound towards the Nyquist frequency and turns negative beyond
    it, where the integrators would amplify without limit: a higher cutoff (a fixed one at a low
    rate, or one modulated upwards) is taken as this. */
constexpr double highestCutoffShare = 0.45;

/** The prewarping angle pi fc / fs = 2 pi fc T/2 of a cutoff, from T/2 = 1 / (2 fs), held at that
    of the highest cutoff (also for a cutoff that is not a number). Below it the angle is exactly
    2 pi fc T/2. */
inline double prewarpingAngle (double cutoff, double halfSamplePeriod) noexcept
{
    constexpr double highest = 0.5 * twoPi * highestCutoffShare;
    const auto angle = twoPi * cutoff * halfSamplePeriod;
    return angle < highest ? angle : highest;
}

/** The [7/6] Pade approximation of tan w,
    w (w^6 - 378 w^4 + 17325 w^2 - 135135) / (28 w^6 - 3150 w^4 + 62370 w^2 - 135135),
    accurate across the audio band for the prewarped integrator gain g = tan (pi fc / fs). */
inline double tanApproximation (double w) noexcept
{
    const auto a = w * w;
    const auto numerator = (((a - 378.0) * a + 17325.0) * a - 135135.0) * w;
    const auto denominator = ((28.0 * a - 3150.0) * a + 62370.0) * a - 135135.0;
    return numerator / denominator;
}

/** Sets a filter state that has decayed below -300 dB to exactly 0. Called once per block, it
    keeps a decaying filter from ever reaching subnormal numbers, in double or after the
    conversion of its output to float, whether or not the processor flushes them. */
inline void snapToZero (double& state) noexcept
{
    if (! (state < -1.0e-15 || state > 1.0e-15))
        state = 0.0;
}

/** The states or coefficients of filters that run side by side, one filter per lane: a double
    for one lane, lanes of doubles for several. Every operation acts on each lane alone, exactly as
    on a double: a recursion written once over this type runs one filter or several, and gives
    each lane what it gives alone. */
template <size_t lanes>
using LaneVector = std::conditional_t<lanes == 1, double, simd::Lanes<double, lanes>>;

/** The lanes of a LaneVector type. */
template <typename Vector>
constexpr size_t lanesOf = sizeof (Vector) / sizeof (double);

/** n consecutive steps of a LaneVector side by side in one row of lanes, step t's lanes from
    t x lanes on: what a recursion that makes several steps at once computes in one operation
    (four steps of one lane fill one AVX register). */
template <typename Vector, size_t n>
using StepsOf = simd::Lanes<double, n * lanesOf<Vector>>;

ORBO_LANES_INLINE double laneOf (double v, size_t) noexcept { return v; }
ORBO_LANES_INLINE void setLane (double& v, size_t, double x) noexcept { v = x; }

template <size_t n>
ORBO_LANES_INLINE double laneOf (const simd::Lanes<double, n>& v, size_t lane) noexcept { return v[lane]; }
template <size_t n>
ORBO_LANES_INLINE void setLane (simd::Lanes<double, n>& v, size_t lane, double x) noexcept { v.set (lane, x); }

namespace detail
{
    template <typename Vector, typename Value, size_t... lane>
    ORBO_LANES_INLINE Vector lanesFrom (Value& value, std::index_sequence<lane...>) noexcept
    {
        return Vector::of (value (lane)...);
    }
} // namespace detail

/** The lanes' values, lane l's from value (l) (a function of the lane that changes nothing): a
    double for one lane. Made whole, not lane by lane into a vector that holds nothing yet. */
template <typename Vector, typename Value>
ORBO_LANES_INLINE Vector lanesFrom (Value&& value) noexcept
{
    if constexpr (lanesOf<Vector> == 1)
        return value ((size_t) 0);
    else
        return detail::lanesFrom<Vector> (value, std::make_index_sequence<lanesOf<Vector>>());
}

/** Every one of n steps' values v. */
template <size_t n, typename Vector>
ORBO_LANES_INLINE StepsOf<Vector, n> spread (const Vector& v) noexcept
{
    constexpr auto lanes = lanesOf<Vector>;
    StepsOf<Vector, n> steps;
    for (size_t i = 0; i < n * lanes; ++i)
        steps.set (i, laneOf (v, i % lanes));
    return steps;
}

/** The steps' values, step t's from values[t]. */
template <typename Vector, size_t n>
ORBO_LANES_INLINE StepsOf<Vector, n> stepsOf (const std::array<Vector, n>& values) noexcept
{
    constexpr auto lanes = lanesOf<Vector>;
    StepsOf<Vector, n> steps;
    for (size_t i = 0; i < n * lanes; ++i)
        steps.set (i, laneOf (values[i / lanes], i % lanes));
    return steps;
}

/** Step t's values. */
template <typename Vector, size_t n>
ORBO_LANES_INLINE Vector stepOf (const StepsOf<Vector, n>& steps, size_t t) noexcept
{
    constexpr auto lanes = lanesOf<Vector>;
    Vector v {};
    for (size_t lane = 0; lane < lanes; ++lane)
        setLane (v, lane, steps[t * lanes + lane]);
    return v;
}

/** The ladder's asymmetric soft limiter (slope 1 at 0, towards 2.62 above and -4.455 below),
    read from a 2050-entry table over -32..32 with linear interpolation. */
double moogShaper (double u) noexcept;

/** A diode-clipper curve: inputs at or below 0 pass unchanged, positive ones bend over
    (1 -> 0.9965, 2 -> 1.854, 4 -> 2.301, 32 -> 2.851). Table over -32..32, as the Moog's. */
double korgShaper (double u) noexcept;

} // namespace orbo::dsp::va
