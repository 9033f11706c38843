#pragma once

#include "core/ApproximatelyEqual.h"

#include <cmath>

namespace orbo
{

/** The base of every module's settings: the rate and duration its ramps were computed for.
    `resetSmoothing` gives each ramped record of the subclass the ramp length
    floor (sampleRate x seconds) and jumps the ramp to its target; `startAtSettings` makes each
    one's next update jump to the setting it reads. Modules are never deleted through this base,
    so it has no virtual destructor. */
class ParameterSmoothing
{
public:
    virtual void resetSmoothing (double newSampleRate, double seconds) noexcept = 0;

    /** The next update of every ramped record jumps to its setting (see
        SmoothedSetting::startAtNextSetting); later ones ramp. A preparation alone keeps the
        ramps: the owner of a module decides whether its next block starts afresh. */
    virtual void startAtSettings() noexcept = 0;

    /** Stores a new rate and resets the ramps, only when the rate really changed. */
    bool prepareSmoothing (double newSampleRate) noexcept
    {
        if (approximatelyEqual (newSampleRate, sampleRate))
            return false;

        sampleRate = newSampleRate;
        resetSmoothing (sampleRate, smoothingSeconds);
        return true;
    }

    static int rampLengthFor (double rate, double seconds) noexcept
    {
        return (int) std::floor (rate * seconds);
    }

    double sampleRate = 44100.0;
    double smoothingSeconds = 0.003;

protected:
    ParameterSmoothing() = default;
    ~ParameterSmoothing() = default;
    ParameterSmoothing (const ParameterSmoothing&) = default;
    ParameterSmoothing& operator= (const ParameterSmoothing&) = default;
};

} // namespace orbo
