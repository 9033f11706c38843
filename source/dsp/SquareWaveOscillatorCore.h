#pragma once

#include "dsp/ParameterSmoothing.h"
#include "dsp/SawWaveOscillatorCore.h"
#include "dsp/SmoothedParameter.h"

namespace orbo::dsp
{

/** A band-limited pulse wave: the difference of two band-limited sawtooths half a pulse width
    apart, (saw (p) - saw (p + w)) / 2, normalised by the larger of w and 1 - w. With the
    default width of 0.5 it is a square of amplitude 0.97; widths 0 and 1 are silent. */
class SquareWaveOscillatorCore final : public SawWaveOscillatorCore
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

    forcedinline double nextSample() noexcept override
    {
        double sample;
        render (&sample, 1);
        return sample;
    }

    /** What a sample's value is computed from: the phase before the step, the pulse width and
        the saw correction. */
    struct Step
    {
        double phase;
        double width;
        Correction correction;
    };

    /** The part of a sample that depends on the samples before it: the phase steps, the pulse
        width takes its ramp's next value and the saw correction follows the frequency. */
    forcedinline Step step() noexcept
    {
        const auto p = advance();
        const auto w = (double) parameters.pulseWidth.nextValue();
        updateCorrection();
        return { p, w, correction };
    }

    /** The pulse of a step; depends on nothing else, so steps may be evaluated in any order. */
    static forcedinline double valueOf (const Step& s) noexcept { return pulseAt (s.phase, s.width, s.correction); }

    /** n samples at the frequency set before: nextSample() is a block of one. Per sample a
        step() and its value; once the width holds, width and correction are read once for the
        rest of the block. */
    template <typename Sample>
    forcedinline void render (Sample* destination, size_t n) noexcept
    {
        size_t i = 0;
        for (; i < n && parameters.pulseWidth.isRamping(); ++i)
            destination[i] = (Sample) valueOf (step());

        if (i == n)
            return;

        const auto w = (double) parameters.pulseWidth.nextValue();
        updateCorrection();
        const auto c = correction;
        const auto increment = phaseIncrement;
        auto next = phase;
        for (; i < n; ++i)
        {
            const auto p = next;
            next = wrapPhase (p + increment);
            destination[i] = (Sample) pulseAt (p, w, c);
        }
        phase = next;
    }

    /** What nextSample() changes, without the sample: the phase step and the pulse width's
        ramp step. */
    void skipSample() noexcept
    {
        advance();
        parameters.pulseWidth.nextValue();
    }

    Parameters parameters;

private:
    /** (saw (p) - saw (p + w)) / 2, normalised by m = max (w, 1 - w). */
    static forcedinline double pulseAt (double p, double w, const Correction& c) noexcept
    {
        const auto q = wrapPhase (p + w);
        const auto m = w < 0.5 ? 1.0 - w : w;
        const auto difference = 0.5 * computeSample (p, c) - 0.5 * computeSample (q, c);
        // m is at least 0.5: dividing by 0.5 is exactly doubling, the square wave's common case.
        return m == 0.5 ? difference * 2.0 : difference / m;
    }

    forcedinline void updateCorrection() noexcept
    {
        const auto f = (frequency + frequencyOffset) * frequencyMultiplier;
        if (f != correctionFrequency || sampleRate != correctionRate)
        {
            // f / fs is the phase increment setFrequency() has divided already.
            correction = correctionFor (sampleRate, f, currentIncrement());
            correctionFrequency = f;
            correctionRate = sampleRate;
        }
    }

    // The saw correction of the last frequency, recomputed only when the frequency moves.
    Correction correction = correctionFor (44100.0, 0.0);
    double correctionFrequency = 0.0;
    double correctionRate = 44100.0;
};

} // namespace orbo::dsp
