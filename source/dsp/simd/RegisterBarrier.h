#pragma once

#include "dsp/simd/Lanes.h"

namespace orbo::dsp::simd
{

/** An empty barrier that leaves each of two values in its own register, for a plain double or for
    lanes: it changes no value and emits no instruction. Without it GCC may pack the two states of
    a one-lane recursion into one vector register, and the shuffles that takes sit on the
    recursion's latency chain. Where the compiler or the processor has no such constraint it does
    nothing. */
ORBO_LANES_INLINE void keepInOwnRegisters (double& a, double& b) noexcept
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

template <size_t N>
ORBO_LANES_INLINE void keepInOwnRegisters (Lanes<double, N>& a, Lanes<double, N>& b) noexcept
{
   #if defined (__GNUC__) && (defined (__x86_64__) || defined (__aarch64__))
    if constexpr (sizeof (a.v) <= 16)
    {
      #if defined (__x86_64__)
        asm ("" : "+x" (a.v), "+x" (b.v));
      #else
        asm ("" : "+w" (a.v), "+w" (b.v));
      #endif
        return;
    }
   #endif
    (void) a;
    (void) b;
}

} // namespace orbo::dsp::simd
