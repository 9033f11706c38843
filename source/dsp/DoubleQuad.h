#pragma once

#include "dsp/PhaseWrap.h"

#include <cstring>

namespace orbo::dsp
{

#if defined (__GNUC__) && defined (__SSE2__)

// Each function is inlined into the function that uses it, so a vector never crosses a call:
// GCC's note that the calling convention of 32-byte vectors depends on AVX does not apply.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"

/** Four doubles as one GCC vector, for evaluating four independent samples at once: a function
    built for AVX holds them in one register, any other in two SSE2 pairs. Every operator gives in
    each lane the bits the same scalar operation gives; a comparison gives a lane mask, all bits
    set where it holds (clear for NaN). The lane helpers match DoublePair's. */
struct DoubleQuad
{
    typedef double Vector __attribute__ ((vector_size (32)));
    typedef long long Mask __attribute__ ((vector_size (32)));
    typedef float Floats __attribute__ ((vector_size (16)));
    typedef int Ints __attribute__ ((vector_size (16)));

    Vector lanes;

    forcedinline DoubleQuad (Vector x) noexcept : lanes (x) {}
    forcedinline DoubleQuad (double x) noexcept : lanes (Vector { x, x, x, x }) {}
    static forcedinline DoubleQuad of (double a, double b, double c, double d) noexcept { return Vector { a, b, c, d }; }

    /** The four lanes rounded to float, into four consecutive floats. */
    forcedinline void storeAsFloats (float* destination) const noexcept
    {
        const auto floats = __builtin_convertvector (lanes, Floats);
        std::memcpy (destination, &floats, sizeof floats);
    }

    forcedinline Mask bits() const noexcept { return (Mask) lanes; }
    static forcedinline DoubleQuad fromBits (Mask m) noexcept { return (Vector) m; }

    friend forcedinline DoubleQuad operator+ (DoubleQuad a, DoubleQuad b) noexcept { return a.lanes + b.lanes; }
    friend forcedinline DoubleQuad operator- (DoubleQuad a, DoubleQuad b) noexcept { return a.lanes - b.lanes; }
    friend forcedinline DoubleQuad operator* (DoubleQuad a, DoubleQuad b) noexcept { return a.lanes * b.lanes; }
    friend forcedinline DoubleQuad operator/ (DoubleQuad a, DoubleQuad b) noexcept { return a.lanes / b.lanes; }
    friend forcedinline DoubleQuad operator> (DoubleQuad a, DoubleQuad b) noexcept { return fromBits (a.lanes > b.lanes); }
    friend forcedinline DoubleQuad operator< (DoubleQuad a, DoubleQuad b) noexcept { return fromBits (a.lanes < b.lanes); }
    friend forcedinline DoubleQuad operator>= (DoubleQuad a, DoubleQuad b) noexcept { return fromBits (a.lanes >= b.lanes); }
    friend forcedinline DoubleQuad operator== (DoubleQuad a, DoubleQuad b) noexcept { return fromBits (a.lanes == b.lanes); }
    friend forcedinline DoubleQuad operator& (DoubleQuad a, DoubleQuad b) noexcept { return fromBits (a.bits() & b.bits()); }
    friend forcedinline DoubleQuad operator| (DoubleQuad a, DoubleQuad b) noexcept { return fromBits (a.bits() | b.bits()); }
};

/** mask ? ifTrue : ifFalse, lane by lane. */
forcedinline DoubleQuad select (DoubleQuad mask, DoubleQuad ifTrue, DoubleQuad ifFalse) noexcept
{
    return DoubleQuad::fromBits ((mask.bits() & ifTrue.bits()) | (~mask.bits() & ifFalse.bits()));
}

/** Whether a mask holds in every lane, in any lane. */
forcedinline bool allOf (DoubleQuad mask) noexcept
{
    const auto m = mask.bits();
    return (m[0] & m[1] & m[2] & m[3]) != 0;
}

forcedinline bool anyOf (DoubleQuad mask) noexcept
{
    const auto m = mask.bits();
    return (m[0] | m[1] | m[2] | m[3]) != 0;
}

/** wrapPhase() without branches for lanes within (-1, 2), as for a DoublePair. */
forcedinline DoubleQuad wrapWithinOneCycle (DoubleQuad x) noexcept
{
    const auto one = DoubleQuad (1.0);
    return x + ((x < DoubleQuad (0.0)) & one) - ((x >= one) & one);
}

#pragma GCC diagnostic pop

#endif

} // namespace orbo::dsp
