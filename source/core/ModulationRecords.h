#pragma once

#include "core/Signal.h"

#include <cmath>

namespace orbo
{

/** A modulation value with a linear ramp: `value` is the latest input, `current` moves towards
    `target` by `step` per sample for `remainingSteps` samples. Audio thread only. */
struct ModulationValue
{
    float value = 0.0f;
    float current = 0.0f;
    float target = 0.0f;
    int remainingSteps = 0;
    float step = 0.0f;
    int rampLength = 0;
    double rampSeconds = 0.003;
    bool perSample = false;

    /** Fixes the ramp length for a sample rate; a running ramp jumps to its target. */
    void prepare (double sampleRate) noexcept
    {
        rampLength = (int) std::floor (rampSeconds * sampleRate);
        current = target;
        remainingSteps = 0;
    }

    /** Stands at the latest input, no ramp running: for a start after a preparation, where a
        value that came while nothing played is no change to ramp through. */
    void startAtValue() noexcept
    {
        current = target = value;
        remainingSteps = 0;
    }

    /** Heads for x over `rampLength` samples, or jumps there when there is no ramp. */
    void startRamp (float x) noexcept
    {
        if (rampLength > 0)
        {
            target = x;
            remainingSteps = rampLength;
            step = (x - current) / (float) rampLength;
        }
        else
        {
            current = target = x;
            remainingSteps = 0;
        }
    }

    bool isRamping() const noexcept { return remainingSteps > 0; }

    /** One sample of the ramp; the last step lands on the target exactly. */
    float advance() noexcept
    {
        if (remainingSteps > 0)
            current = (--remainingSteps == 0) ? target : current + step;

        return current;
    }
};

/** A control-rate modulation destination that announces each new value through `changed`. The
    synthesiser emits `changed` on the audio thread; slots only store atomics. */
struct ModulationTarget : ModulationValue
{
    float lastPublished = 0.0f;
    Signal<float> changed;
};

} // namespace orbo
