#pragma once

#include "dsp/oscillators/PhaseWrap.h"

#include <limits>

namespace orbo::dsp
{

/** A phase accumulator that yields one sample per call. Its module writes `frequency` and
    `phaseIncrement` before every sample, so pitch and frequency modulation act per sample.
    Cores are members of their modules and never deleted through this base. */
class OscillatorCore
{
public:
    /** A rate of 0 or below changes nothing. */
    virtual void setSampleRate (const double& rate) noexcept
    {
        if (rate <= 0.0)
            return;

        sampleRate = rate;
        phaseIncrement = incrementFor (frequency);
    }

    virtual void resetPhase() noexcept { phase = wrapPhase (startPhase + phaseOffset); }

    /** Called by the module once at the start of every block. */
    virtual void updateParameters() noexcept {}

    /** The next updateParameters() takes each ramped setting as it is (ParameterSmoothing::startAtSettings). */
    virtual void startAtSettings() noexcept {}

    virtual double nextSample() noexcept = 0;

    /** Cycles per sample for a frequency in Hz: (f + offset) x multiplier / fs. */
    double incrementFor (double f) const noexcept
    {
        return (f + frequencyOffset) * frequencyMultiplier / sampleRate;
    }

    /** Sets the frequency and the increment that goes with it. The increment's division is
        skipped while frequency, offset, multiplier and rate are those of the last one computed. */
    void setFrequency (double f) noexcept
    {
        frequency = f;

        if (f != lastIncrement.frequency || frequencyOffset != lastIncrement.offset
            || frequencyMultiplier != lastIncrement.multiplier || sampleRate != lastIncrement.rate)
            lastIncrement = { f, frequencyOffset, frequencyMultiplier, sampleRate, incrementFor (f) };

        phaseIncrement = lastIncrement.increment;
    }

    double sampleRate = 44100.0;
    double frequency = 0.0;
    double phase = 0.0;
    double phaseIncrement = 0.0;
    double startPhase = 0.0;
    double phaseOffset = 0.0;
    double frequencyOffset = 0.0;
    double frequencyMultiplier = 1.0;

private:
    /** The last increment setFrequency() computed and what it was computed from. */
    struct Increment
    {
        double frequency = std::numeric_limits<double>::quiet_NaN();
        double offset = 0.0, multiplier = 1.0, rate = 0.0, increment = 0.0;
    };

    Increment lastIncrement;

protected:
    /** Returns the phase before the step and advances by one increment. */
    forcedinline double advance() noexcept
    {
        const auto p = phase;
        phase = wrapPhase (p + phaseIncrement);
        return p;
    }

    OscillatorCore() = default;
    ~OscillatorCore() = default;
    OscillatorCore (const OscillatorCore&) = default;
    OscillatorCore& operator= (const OscillatorCore&) = default;
};

} // namespace orbo::dsp
