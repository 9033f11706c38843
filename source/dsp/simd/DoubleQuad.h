#pragma once

#include "dsp/oscillators/PhaseWrap.h"

#include <cstring>

#if defined (__SSE2__)
 #include <emmintrin.h>
#endif

#if defined (__GNUC__)
namespace orbo::dsp
{

/** Four doubles as a compiler vector: values of independent samples computed side by side, in
    one register in a function built for AVX, as two SSE2 pairs elsewhere. Each operation is the
    same IEEE operation on every lane, so the lanes round exactly as four scalar evaluations of a
    formula written for a double, a `DoublePair` or a `DoubleQuad` would. */
struct DoubleQuad
{
    // Passed by reference: a 32-byte vector's calling convention depends on the instruction set.
    using Lanes = double __attribute__ ((vector_size (32)));
    /** Comparisons give lane masks: all bits set where they hold, clear elsewhere (and for NaN). */
    using Mask = long long __attribute__ ((vector_size (32)));
    using Indices = int __attribute__ ((vector_size (16)));
    using Floats = float __attribute__ ((vector_size (16)));

    Lanes lanes;

    forcedinline DoubleQuad (const Lanes& x) noexcept : lanes (x) {}
    forcedinline DoubleQuad (double x) noexcept : lanes { x, x, x, x } {}
    static forcedinline DoubleQuad of (double a, double b, double c, double d) noexcept { return Lanes { a, b, c, d }; }

    static forcedinline DoubleQuad load (const double* source) noexcept
    {
        Lanes x;
        std::memcpy (&x, source, sizeof (x));
        return x;
    }

    forcedinline void store (double* destination) const noexcept { std::memcpy (destination, &lanes, sizeof (lanes)); }

    /** The four lanes rounded to float. */
    forcedinline Floats toFloats() const noexcept { return __builtin_convertvector (lanes, Floats); }

    /** The four lanes rounded to float, into four consecutive floats. */
    forcedinline void storeAsFloats (float* destination) const noexcept
    {
        const auto rounded = toFloats();
        std::memcpy (destination, &rounded, sizeof (rounded));
    }

    friend forcedinline DoubleQuad operator+ (const DoubleQuad& a, const DoubleQuad& b) noexcept { return a.lanes + b.lanes; }
    friend forcedinline DoubleQuad operator- (const DoubleQuad& a, const DoubleQuad& b) noexcept { return a.lanes - b.lanes; }
    friend forcedinline DoubleQuad operator* (const DoubleQuad& a, const DoubleQuad& b) noexcept { return a.lanes * b.lanes; }
    friend forcedinline DoubleQuad operator/ (const DoubleQuad& a, const DoubleQuad& b) noexcept { return a.lanes / b.lanes; }

    // Masks are returned by value: these are always inlined, so no vector crosses a call and the
    // calling convention that GCC warns about with -Wpsabi (it depends on AVX) never applies.
   #if ! defined (__clang__)
    #pragma GCC diagnostic push
    #pragma GCC diagnostic ignored "-Wpsabi"
   #endif
    friend forcedinline Mask operator> (const DoubleQuad& a, const DoubleQuad& b) noexcept { return a.lanes > b.lanes; }
    friend forcedinline Mask operator< (const DoubleQuad& a, const DoubleQuad& b) noexcept { return a.lanes < b.lanes; }
    friend forcedinline Mask operator>= (const DoubleQuad& a, const DoubleQuad& b) noexcept { return a.lanes >= b.lanes; }
    friend forcedinline Mask operator== (const DoubleQuad& a, const DoubleQuad& b) noexcept { return a.lanes == b.lanes; }
   #if ! defined (__clang__)
    #pragma GCC diagnostic pop
   #endif
};

/** Whether a mask holds in every lane, in any lane. With SSE2 the mask's two halves are combined
    and their sign bits read at once (three instructions where reading the lanes one by one takes
    eight). */
forcedinline bool allOf (const DoubleQuad::Mask& mask) noexcept
{
   #if defined (__SSE2__)
    using Half = long long __attribute__ ((vector_size (16)));
    const Half both = __builtin_shufflevector (mask, mask, 0, 1) & __builtin_shufflevector (mask, mask, 2, 3);
    return _mm_movemask_pd ((__m128d) both) == 3;
   #else
    return (mask[0] & mask[1] & mask[2] & mask[3]) != 0;
   #endif
}

forcedinline bool anyOf (const DoubleQuad::Mask& mask) noexcept
{
   #if defined (__SSE2__)
    using Half = long long __attribute__ ((vector_size (16)));
    const Half either = __builtin_shufflevector (mask, mask, 0, 1) | __builtin_shufflevector (mask, mask, 2, 3);
    return _mm_movemask_pd ((__m128d) either) != 0;
   #else
    return (mask[0] | mask[1] | mask[2] | mask[3]) != 0;
   #endif
}

/** mask ? ifTrue : ifFalse, lane by lane. */
forcedinline DoubleQuad select (const DoubleQuad::Mask& mask, const DoubleQuad& ifTrue, const DoubleQuad& ifFalse) noexcept
{
    return (DoubleQuad::Lanes) (((DoubleQuad::Mask) ifTrue.lanes & mask) | ((DoubleQuad::Mask) ifFalse.lanes & ~mask));
}

inline DoubleQuad absolute (const DoubleQuad& x) noexcept
{
    return (DoubleQuad::Lanes) ((DoubleQuad::Mask) x.lanes & ~(DoubleQuad::Mask) DoubleQuad (-0.0).lanes);
}

/** `whenNegative` where x < 0, else x. */
inline DoubleQuad ifNegative (const DoubleQuad& x, const DoubleQuad& whenNegative) noexcept
{
    return select (x.lanes < DoubleQuad (0.0).lanes, whenNegative, x);
}

/** wrapPhase() without branches for lanes within (-1, 2), as the pair's: x + 1 below 0, x - 1
    from 1 on, else x (a lane of -0 becomes +0). */
forcedinline DoubleQuad wrapWithinOneCycle (const DoubleQuad& x) noexcept
{
    const auto one = (DoubleQuad::Mask) DoubleQuad (1.0).lanes;
    const auto below = (DoubleQuad::Lanes) (one & (x.lanes < DoubleQuad (0.0).lanes));
    const auto above = (DoubleQuad::Lanes) (one & (x.lanes >= DoubleQuad (1.0).lanes));
    return (x.lanes + below) - above;
}

/** The one-sided wraps of the pair's, for lanes within (-1, 1) and [0, 2). */
inline DoubleQuad wrapBelowZero (const DoubleQuad& x) noexcept
{
    return x.lanes + (DoubleQuad::Lanes) ((DoubleQuad::Mask) DoubleQuad (1.0).lanes & (x.lanes < DoubleQuad (0.0).lanes));
}

forcedinline DoubleQuad wrapFromOne (const DoubleQuad& x) noexcept
{
    return x.lanes - (DoubleQuad::Lanes) ((DoubleQuad::Mask) DoubleQuad (1.0).lanes & (x.lanes >= DoubleQuad (1.0).lanes));
}

/** True when every lane lies in [0, 1) (false for NaN). */
inline bool allInUnitInterval (const DoubleQuad& x) noexcept
{
    const auto inside = (x.lanes >= DoubleQuad (0.0).lanes) & (x.lanes < DoubleQuad (1.0).lanes);
    return (inside[0] & inside[1] & inside[2] & inside[3]) != 0;
}

} // namespace orbo::dsp

#endif
