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
        const auto hp = (x - rho * s1 - s2) * alpha0;
        const auto bp = s1 + g * hp;
        const auto lp = s2 + g * bp;

        FilterOutput out;
        out[FilterOutput::highPass2] = hp;
        out[FilterOutput::bandPass2] = bp;
        out[FilterOutput::lowPass2] = lp;
        out[FilterOutput::bandStop2] = hp + lp;
        out[FilterOutput::matchedLowPass2] = lp + sigma * s1;

        s1 = bp + g * hp;
        s2 = lp + g * bp;
        return out;
    }

    /** The response of that index from one step's values (s1 the state before the step). */
    static double selectResponse (int response, double hp, double bp, double lp, double sigmaToUse, double s1Before) noexcept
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

    /** One step, returning only the response of that index (0 for one this filter lacks): the
        value process() would give for it, without building every response. */
    double processResponse (double x, int response) noexcept
    {
        return step (x, s1, s2, response);
    }

    /** processResponse() over a block, with the state kept in registers meanwhile. */
    void processResponses (float* samples, size_t n, int response) noexcept
    {
        auto v1 = s1, v2 = s2;
        for (size_t i = 0; i < n; ++i)
            samples[i] = (float) step ((double) samples[i], v1, v2, response);

        s1 = v1;
        s2 = v2;
    }

    /** One step of the recursion on the given states. */
    double step (double x, double& v1, double& v2, int response) const noexcept
    {
        const auto hp = (x - rho * v1 - v2) * alpha0;
        const auto bp = v1 + g * hp;
        const auto lp = v2 + g * bp;

        const auto y = selectResponse (response, hp, bp, lp, sigma, v1);
        v1 = bp + g * hp;
        v2 = lp + g * bp;
        return y;
    }

    /** Clears states that decayed below -300 dB (once per block): no subnormals. */
    void snapToZero() noexcept
    {
        va::snapToZero (s1);
        va::snapToZero (s2);
    }

    /** Takes another filter's coefficients, keeping this one's state. */
    void copyCoefficientsFrom (const VAStateVariableFilter& other) noexcept
    {
        g = other.g;
        rho = other.rho;
        sigma = other.sigma;
        alpha0 = other.alpha0;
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
