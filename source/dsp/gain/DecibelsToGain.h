#pragma once

#include <cmath>
#include <functional>

namespace orbo::dsp
{

/** Decibels to linear gain: 10^(x / 20) above -100 dB; -100 dB and below (and NaN) are silence.
    A shared function object, so that a setting's mapping can be set to it. */
inline const std::function<float (float const&)> decibelsToGain = [] (float const& decibels)
{
    return decibels > -100.0f ? std::pow (10.0f, 0.05f * decibels) : 0.0f;
};

} // namespace orbo::dsp
