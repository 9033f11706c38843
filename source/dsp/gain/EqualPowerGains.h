#pragma once

#include "dsp/LookupTables.h"

namespace orbo::dsp
{

/** The equal-power law of the pan and the cross-fader: for p in -1..1,
    angle = (p + 1) pi / 4, first gain = cos (angle), second gain = sin (angle), so that
    first^2 + second^2 = 1. p = -1 gives (1, 0), p = 0 about (0.7071, 0.7071), p = 1 (0, 1). */
struct EqualPowerGains
{
    static EqualPowerGains at (float position) noexcept
    {
        constexpr double quarterPi = 0.7853981633974483;
        const auto angle = ((double) juce::jlimit (-1.0f, 1.0f, position) + 1.0) * quarterPi;
        return { (float) detail::cosLookup.processSample (angle), (float) detail::sinLookup.processSample (angle) };
    }

    float first = 1.0f;
    float second = 0.0f;
};

} // namespace orbo::dsp
