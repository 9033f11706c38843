#pragma once

#include "dsp/noise/INoiseGenerator.h"

#include <cmath>
#include <random>

namespace orbo::dsp::noise
{

/** Normally distributed white noise by the polar method over a minimal-standard engine.
    Each attempt draws u and v uniformly in -1..1 until 0 < s = u^2 + v^2 <= 1; with
    f = sqrt (-2 ln s / s) it returns u f and keeps v f for the next call. Written by hand so
    that the pair comes out in the same order on every standard library. */
class GaussianWhite final : public INoiseGenerator
{
public:
    double nextSample() noexcept override
    {
        if (hasCachedValue)
        {
            hasCachedValue = false;
            return cachedValue * deviation + mean;
        }

        double u, v, s;
        do
        {
            u = 2.0 * uniform() - 1.0;
            v = 2.0 * uniform() - 1.0;
            s = u * u + v * v;
        }
        while (s > 1.0 || s == 0.0);

        const auto f = std::sqrt (-2.0 * std::log (s) / s);
        cachedValue = v * f;
        hasCachedValue = true;
        return u * f * deviation + mean;
    }

    double mean = 0.0;
    double deviation = 1.0;

private:
    /** A uniform value in [0, 1) from two engine outputs, 62 bits of the engine's range. */
    double uniform() noexcept
    {
        constexpr double range = 2147483646.0; // engine max - min + 1
        const auto x1 = (double) (engine() - 1);
        const auto x2 = (double) (engine() - 1);
        const auto result = (x1 + x2 * range) / (range * range);
        return result >= 1.0 ? std::nextafter (1.0, 0.0) : result;
    }

    std::minstd_rand engine { 1u };
    double cachedValue = 0.0;
    bool hasCachedValue = false;
};

} // namespace orbo::dsp::noise
