#pragma once

#include <array>
#include <cstddef>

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
    for one lane, a vector of doubles (one SSE2 or NEON register) for two. Every operation acts on
    each lane alone, exactly as on a double: a recursion written once over this type runs one
    filter or several, and gives each lane what it gives alone. */
template <size_t lanes>
struct LaneVectorOf;

template <>
struct LaneVectorOf<1>
{
    using Type = double;
};

/** GCC's and Clang's vector extension: operators act lane by lane. */
template <>
struct LaneVectorOf<2>
{
    using Type = double __attribute__ ((vector_size (16)));
};

template <size_t lanes>
using LaneVector = typename LaneVectorOf<lanes>::Type;

/** n consecutive steps of a LaneVector side by side in one compiler vector, step t's lanes from
    t x lanes on: what a recursion that makes several steps at once computes in one operation
    (four steps of one lane fill one AVX register). */
template <typename Vector, size_t n>
struct StepsOfType
{
    typedef double Type __attribute__ ((vector_size (n * sizeof (Vector))));
};

template <typename Vector, size_t n>
using StepsOf = typename StepsOfType<Vector, n>::Type;

/** StepsOf's values rounded to float. */
template <typename Vector, size_t n>
struct FloatStepsOfType
{
    typedef float Type __attribute__ ((vector_size (n * sizeof (Vector) / 2)));
};

template <typename Vector, size_t n>
using FloatStepsOf = typename FloatStepsOfType<Vector, n>::Type;

inline double laneOf (double v, size_t) noexcept { return v; }
inline void setLane (double& v, size_t, double x) noexcept { v = x; }

template <typename Vector>
inline double laneOf (const Vector& v, size_t lane) noexcept { return v[lane]; }
template <typename Vector>
inline void setLane (Vector& v, size_t lane, double x) noexcept { v[lane] = x; }

#include "dsp/simd/QuadLaneMathsBegin.h"

/** Every one of n steps' values v. */
template <size_t n, typename Vector>
inline __attribute__ ((always_inline)) StepsOf<Vector, n> spread (Vector v) noexcept
{
    constexpr auto lanes = sizeof (Vector) / sizeof (double);
    StepsOf<Vector, n> steps;
    for (size_t i = 0; i < n * lanes; ++i)
        steps[i] = laneOf (v, i % lanes);
    return steps;
}

/** The steps' values, step t's from values[t]. */
template <typename Vector, size_t n>
inline __attribute__ ((always_inline)) StepsOf<Vector, n> stepsOf (const std::array<Vector, n>& values) noexcept
{
    constexpr auto lanes = sizeof (Vector) / sizeof (double);
    StepsOf<Vector, n> steps;
    for (size_t i = 0; i < n * lanes; ++i)
        steps[i] = laneOf (values[i / lanes], i % lanes);
    return steps;
}

/** Step t's values. */
template <typename Vector, size_t n>
inline __attribute__ ((always_inline)) Vector stepOf (const StepsOf<Vector, n>& steps, size_t t) noexcept
{
    constexpr auto lanes = sizeof (Vector) / sizeof (double);
    Vector v {};
    for (size_t lane = 0; lane < lanes; ++lane)
        setLane (v, lane, steps[t * lanes + lane]);
    return v;
}

#include "dsp/simd/QuadLaneMathsEnd.h"

/** An empty barrier that leaves each value in its own register. Without it GCC packs the two
    states of a one-lane recursion into one vector register, and the shuffles that takes sit on
    the recursion's latency chain, which bounds a filter's speed. Changes no value. */
template <typename Vector>
inline void keepInOwnRegisters (Vector& a, Vector& b) noexcept
{
   #if defined (__GNUC__) && defined (__x86_64__)
    asm ("" : "+x" (a), "+x" (b));
   #elif defined (__GNUC__) && defined (__aarch64__)
    asm ("" : "+w" (a), "+w" (b));
   #else
    (void) a;
    (void) b;
   #endif
}

/** The ladder's asymmetric soft limiter (slope 1 at 0, towards 2.62 above and -4.455 below),
    read from a 2050-entry table over -32..32 with linear interpolation. */
double moogShaper (double u) noexcept;

/** A diode-clipper curve: inputs at or below 0 pass unchanged, positive ones bend over
    (1 -> 0.9965, 2 -> 1.854, 4 -> 2.301, 32 -> 2.851). Table over -32..32, as the Moog's. */
double korgShaper (double u) noexcept;

} // namespace orbo::dsp::va
