#pragma once

#include "core/ApproximatelyEqual.h"
#include "dsp/IFilterBase.h"
#include "dsp/va/FilterMaths.h"

#include <cmath>

namespace orbo::dsp::va
{

/** The two-pole state-variable filter in zero-delay-feedback form: the bilinear transform,
    prewarped at the cutoff (g = tan (pi fc / fs)), of
    HP = s^2 / D, BP = s / D, LP = 1 / D with D = s^2 + 2R s + 1 and R = 1 / (2Q), so that
    |BP| = |LP| = |HP| = Q at the cutoff and LP is 1 at DC.
    Resonance 0..1 maps to Q 0.707..25; above Q 24.9 the damping is dropped and it self-oscillates. */
class VAStateVariableFilter final : public IFilterBase
{
public:
    VAStateVariableFilter() noexcept
    {
        halfSamplePeriod = 1.0 / (2.0 * sampleRate);
    }

    void prepare (double newSampleRate) noexcept override
    {
        sampleRate = newSampleRate;
        halfSamplePeriod = 1.0 / (2.0 * newSampleRate);
        s1 = s2 = 0.0;
        updateCoefficients();
    }

    void setCutoff (double cutoffHz, double resonanceToUse, double) noexcept override
    {
        const auto q = resonanceToUse * 24.293 + 0.707;
        if (approximatelyEqual (cutoffHz, cutoff) && approximatelyEqual (q, resonance))
            return;

        cutoff = cutoffHz;
        resonance = q;
        updateCoefficients();
    }

    void updateCoefficients() noexcept override
    {
        g = std::tan (twoPi * cutoff * halfSamplePeriod);
        // A filter not yet set (cutoff or Q of 0) gets finite coefficients.
        const auto R = resonance > 0.0 ? 1.0 / (2.0 * resonance) : 0.0;
        alpha0 = 1.0 / (1.0 + 2.0 * R * g + g * g);
        rho = resonance > 24.9 ? g : 2.0 * R + g;
        const auto k = cutoff > 0.0 ? sampleRate / (2.0 * cutoff) : 0.0;
        sigma = g > 0.0 ? 1.0 / (g * k * k) : 0.0;
    }

    FilterOutput process (double x) noexcept override
    {
        const auto v = advance (x, s1, s2);

        FilterOutput out;
        for (const auto response : { FilterOutput::highPass2, FilterOutput::bandPass2, FilterOutput::lowPass2,
                                     FilterOutput::bandStop2, FilterOutput::matchedLowPass2 })
            out[response] = v.select (response, sigma);
        return out;
    }

    /** One step, returning only the response of that index (0 for one this filter lacks): the
        value process() would give for it, without building every response. */
    double processResponse (double x, int response) noexcept
    {
        return advance (x, s1, s2).select (response, sigma);
    }

    /** processResponse() over a block, with the state kept in registers meanwhile. */
    void processResponses (float* samples, size_t n, int response) noexcept
    {
        auto v1 = s1, v2 = s2;
        for (size_t i = 0; i < n; ++i)
            samples[i] = (float) advance ((double) samples[i], v1, v2).select (response, sigma);

        s1 = v1;
        s2 = v2;
    }

    /** Clears states that decayed below -300 dB (once per block): no subnormals. */
    void snapToZero() noexcept
    {
        va::snapToZero (s1);
        va::snapToZero (s2);
    }

    /** True when both states are exactly zero. */
    bool isAtRest() const noexcept { return s1 == 0.0 && s2 == 0.0; }

    /** Takes another filter's coefficients, keeping this one's state. */
    void copyCoefficientsFrom (const VAStateVariableFilter& other) noexcept
    {
        g = other.g;
        rho = other.rho;
        sigma = other.sigma;
        alpha0 = other.alpha0;
    }

    /** One step's values: the three outputs and the first state before the step. */
    struct StepValues
    {
        double hp, bp, lp, s1Before;

        /** The response of that index; 0 for one this filter lacks. */
        double select (int response, double sigmaToUse) const noexcept
        {
            switch (response)
            {
                case FilterOutput::highPass2:       return hp;
                case FilterOutput::bandPass2:       return bp;
                case FilterOutput::lowPass2:        return lp;
                case FilterOutput::bandStop2:       return hp + lp;
                case FilterOutput::matchedLowPass2: return lp + sigmaToUse * s1Before;
                default:                            return 0.0;
            }
        }
    };

    /** The filter's one recursion: a step of the two states v1 and v2 with input x. */
    StepValues advance (double x, double& v1, double& v2) const noexcept
    {
        const auto hp = (x - rho * v1 - v2) * alpha0;
        const auto bp = v1 + g * hp;
        const auto lp = v2 + g * bp;

        const StepValues values { hp, bp, lp, v1 };
        v1 = bp + g * hp;
        v2 = lp + g * bp;
        return values;
    }

    double g = 0.0;
    double rho = 1.0;
    double sigma = 1.0;
    double alpha0 = 1.0;
    double sampleRate = 44100.0;
    double halfSamplePeriod;
    double s1 = 0.0;
    double s2 = 0.0;
};

} // namespace orbo::dsp::va
