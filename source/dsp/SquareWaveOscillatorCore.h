#pragma once

#include "dsp/ParameterSmoothing.h"
#include "dsp/SawWaveOscillatorCore.h"
#include "dsp/SmoothedParameter.h"

namespace orbo::dsp
{

/** A band-limited pulse wave: the difference of two band-limited sawtooths half a pulse width
    apart, (saw (p) - saw (p + w)) / 2, normalised by the larger of w and 1 - w. With the
    default width of 0.5 it is a square of amplitude 0.97; widths 0 and 1 are silent. */
class SquareWaveOscillatorCore : public SawWaveOscillatorCore
{
public:
    struct Parameters : ParameterSmoothing
    {
        void resetSmoothing (double newSampleRate, double seconds) noexcept override
        {
            pulseWidth.resetRamp (rampLengthFor (newSampleRate, seconds));
        }

        SmoothedParameter pulseWidth { 0.5f };
    };

    void setSampleRate (const double& rate) noexcept override
    {
        OscillatorCore::setSampleRate (rate);
        if (rate > 0.0)
            parameters.prepareSmoothing (rate);
    }

    void updateParameters() noexcept override { parameters.pulseWidth.updateUnit(); }

    double nextSample() noexcept override
    {
        const auto p = advance();
        const auto f = (frequency + frequencyOffset) * frequencyMultiplier;
        const auto w = (double) parameters.pulseWidth.nextValue();
        const auto q = wrapPhase (p + w);
        const auto m = w < 0.5 ? 1.0 - w : w;
        return (0.5 * computeSample (p, sampleRate, f) - 0.5 * computeSample (q, sampleRate, f)) / m;
    }

    Parameters parameters;
};

} // namespace orbo::dsp
