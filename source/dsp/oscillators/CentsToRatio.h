#pragma once

#include <cmath>

namespace orbo::dsp
{

/** The frequency ratio of a pitch offset, 2^(cents / 1200), remembering the last result: a pitch
    modulation that holds still (a lane value, the pitch wheel) costs no exp2 per sample. */
class CentsToRatio
{
public:
    double operator() (float cents) noexcept
    {
        if (cents != lastCents)
        {
            lastCents = cents;
            lastRatio = std::exp2 ((double) cents / 1200.0);
        }
        return lastRatio;
    }

private:
    float lastCents = 0.0f;
    double lastRatio = 1.0;
};

} // namespace orbo::dsp
