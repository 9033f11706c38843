#pragma once

#include "dsp/noise/White.h"

namespace orbo::dsp::noise
{

/** Pink noise (about -3 dB per octave): white noise through three parallel one-pole low-passes
    whose corners are spread so that their sum approximates a 1/f power spectrum,
    y = (b0 + b1 + b2 + 0.1848 w) / 4. */
class Pink final : public INoiseGenerator
{
public:
    /** Forced inline, so that a caller's loop keeps the states in registers. */
    forcedinline double nextSample() noexcept override
    {
        const auto w = white.nextSample();
        b0 = 0.99765 * b0 + 0.099046 * w;
        b1 = 0.963 * b1 + 0.2965164 * w;
        b2 = 0.57 * b2 + 1.0526913 * w;
        return (b0 + b1 + b2 + 0.1848 * w) * 0.25;
    }

private:
    White white;
    double b0 = 0.0, b1 = 0.0, b2 = 0.0;
};

} // namespace orbo::dsp::noise
