#pragma once

#include "dsp/oscillators/VASineWaveOscillatorCore.h"

#include <algorithm>

namespace orbo::vintor
{

/** The VA sine starting at its negative peak (phase 0.75), whose first quarter cycle after each
    `resetPhase` runs at half speed: the first swing of a kick lasts twice as long. */
class KickOscillatorCore : public VASineWaveOscillatorCore
{
public:
    KickOscillatorCore() noexcept
    {
        startPhase = 0.75;
        phase = 0.75;
    }

    void resetPhase() noexcept override
    {
        phase = dsp::wrapPhase (startPhase + phaseOffset);
        halfSpeedStart = true;
        frequencyMultiplier = 0.5;
        phaseIncrement = (frequency + frequencyOffset) * 0.5 / sampleRate;
    }

    double nextSample() noexcept override { return valueOf (step()); }

    /** The phase step; once the quarter cycle after a reset has passed, the speed doubles
        from the next step on. */
    forcedinline Step step() noexcept
    {
        const auto p = advance();
        if (halfSpeedStart && dsp::wrapPhase (p - (startPhase + phaseOffset)) > 0.25)
        {
            frequencyMultiplier = 1.0;
            phaseIncrement = (frequency + frequencyOffset) / sampleRate;
            halfSpeedStart = false;
        }
        return p;
    }

    /** The VA sine's kernel, the quarter cycle at half speed taken a step at a time (its end
        changes the speed from the next step on), the rest in the VA sine's runs. */
    void render (const double* frequencies, float* destination, size_t n) noexcept
    {
        size_t done = 0;
        while (done < n && halfSpeedStart)
        {
            Step steps[runLength];
            size_t length = 0;
            for (; length < std::min (runLength, n - done) && halfSpeedStart; ++length)
            {
                if (frequencies != nullptr)
                    setFrequency (frequencies[done + length]);
                steps[length] = step();
            }
            valuesOf (steps, destination + done, length);
            done += length;
        }
        VASineWaveOscillatorCore::render (frequencies != nullptr ? frequencies + done : nullptr, destination + done, n - done);
    }

    bool halfSpeedStart = false;
};

} // namespace orbo::vintor
