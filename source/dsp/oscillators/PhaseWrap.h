#pragma once

#include <juce_core/juce_core.h>

#include <cmath>

namespace orbo::dsp
{

/** Brings a phase in cycles into [0, 1); calls fmod only for values outside (-1, 2). */
forcedinline double wrapPhase (double x) noexcept
{
    // The common case first, as a branch the compiler expects to take: a phase that needs no
    // wrap passes through without a select that the next phase step would wait on.
   #if defined (__GNUC__)
    if (__builtin_expect (x >= 0.0 && x < 1.0, 1))
   #else
    if (x >= 0.0 && x < 1.0)
   #endif
        return x;
    if (x == 1.0)
        return 0.0;
    if (x > 1.0 && x < 2.0)
        return x - 1.0;
    if (x > -1.0 && x < 0.0)
        return x + 1.0;
    return std::fmod (std::fmod (x, 1.0) + 1.0, 1.0);
}

} // namespace orbo::dsp
