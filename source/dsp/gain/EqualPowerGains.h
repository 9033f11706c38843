#pragma once

#include "dsp/LookupTables.h"

#include <cmath>

namespace orbo::dsp
{

/** The equal-power law of the pan and the cross-fader: for p in -1..1,
    angle = (p + 1) pi / 4, first gain = cos (angle), second gain = sin (angle), so that
    first^2 + second^2 = 1. p = -1 gives (1, 0), p = 0 about (0.7071, 0.7071), p = 1 (0, 1).
    Beyond -1..1 p is clamped, and NaN (which has no place in the lookup table) gives the centre. */
struct EqualPowerGains
{
    static EqualPowerGains at (float position) noexcept
    {
        constexpr double quarterPi = 0.7853981633974483;
        const auto p = std::isnan (position) ? 0.0f : juce::jlimit (-1.0f, 1.0f, position);
        const auto angle = ((double) p + 1.0) * quarterPi;
        return { (float) detail::cosLookup.processSample (angle), (float) detail::sinLookup.processSample (angle) };
    }

    float first = 1.0f;
    float second = 0.0f;
};

} // namespace orbo::dsp
