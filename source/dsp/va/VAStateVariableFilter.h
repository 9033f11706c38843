#pragma once

#include "core/ApproximatelyEqual.h"
#include "dsp/IFilterBase.h"
#include "dsp/va/FilterMaths.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>
#include <type_traits>

namespace orbo::dsp::va
{

/** The two-pole state-variable filter in zero-delay-feedback form: the bilinear transform,
    prewarped at the cutoff (g = tan (pi fc / fs), fc at most 0.45 fs), of
    HP = s^2 / D, BP = s / D, LP = 1 / D with D = s^2 + 2R s + 1 and R = 1 / (2Q), so that
    |BP| = |LP| = |HP| = Q at the cutoff and LP is 1 at DC.
    Resonance 0..1 maps to Q 0.707..25; above Q 24.9 the damping is dropped and it self-oscillates.
    Every way of filtering (a sample, a block, a block whose coefficients move per sample) runs
    the one block recursion `run`. */
class VAStateVariableFilter final : public IFilterBase
{
public:
    /** What one step needs: g, the feedback rho = 2R + g (g alone without damping),
        alpha0 = 1 / (1 + 2R g + g^2) and, for the matched low-pass only, sigma = 1 / (g k^2)
        with k = fs / (2 fc). */
    struct Coefficients
    {
        double g = 0.0, rho = 1.0, alpha0 = 1.0, sigma = 0.0;
    };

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
        // Equal values first: a cutoff held at a limit while its modulation moves is the usual case.
        if ((cutoffHz == cutoff || approximatelyEqual (cutoffHz, cutoff)) && (q == resonance || approximatelyEqual (q, resonance)))
            return;

        cutoff = cutoffHz;
        resonance = q;
        updateCoefficients();
    }

    void updateCoefficients() noexcept override
    {
        g = std::tan (prewarpingAngle (cutoff, halfSamplePeriod));
        // R depends on Q alone: a cutoff that moves per sample does not divide for it again.
        if (resonance != dampingResonance)
        {
            dampingResonance = resonance;
            // A filter not yet set (cutoff or Q of 0) gets finite coefficients.
            damping = resonance > 0.0 ? 1.0 / (2.0 * resonance) : 0.0;
        }
        alpha0 = 1.0 / (1.0 + 2.0 * damping * g + g * g);
        rho = resonance > 24.9 ? g : 2.0 * damping + g;
    }

    /** The coefficients of the current settings; sigma (two divisions) only when asked for. */
    Coefficients coefficients (bool withMatchedSigma) const noexcept
    {
        return { g, rho, alpha0, withMatchedSigma ? matchedSigma() : 0.0 };
    }

    /** sigma = 1 / (g k^2), k = fs / (2 fc): the matched low-pass' share of the first state
        (fc held at the highest cutoff, as g is). */
    double matchedSigma() const noexcept
    {
        const auto tuned = std::min (cutoff, highestCutoffShare * sampleRate);
        const auto k = tuned > 0.0 ? sampleRate / (2.0 * tuned) : 0.0;
        return g > 0.0 ? 1.0 / (g * k * k) : 0.0;
    }

    FilterOutput process (double x) noexcept override
    {
        const auto c = coefficients (true);
        FilterOutput out;
        run (
            1, [x] (size_t) { return x; }, [&c] (size_t) -> const Coefficients& { return c; },
            [&out] (size_t, const StepValues& v, const Coefficients& stepCoefficients)
            {
                for (const auto response : { FilterOutput::highPass2, FilterOutput::bandPass2, FilterOutput::lowPass2,
                                             FilterOutput::bandStop2, FilterOutput::matchedLowPass2 })
                    out[response] = v.select (response, stepCoefficients.sigma);
            });
        return out;
    }

    /** Filters a block in place, writing back the response of that index (0 for one this filter
        lacks), with the coefficients of the current settings. */
    void processResponses (float* samples, size_t n, int response) noexcept
    {
        const auto c = coefficients (response == FilterOutput::matchedLowPass2);
        processResponses (samples, n, response, [&c] (size_t) -> const Coefficients& { return c; });
    }

    /** Filters a block in place, writing back the response of that index, with the coefficients
        coefficientsAt (i) for sample i (sigma only read by the matched low-pass). The response is
        chosen once for the block. */
    template <typename CoefficientsAt>
    void processResponses (float* samples, size_t n, int response, CoefficientsAt&& coefficientsAt) noexcept
    {
        processResponsesFrom ([samples] (size_t i) { return samples[i]; }, samples, n, response, coefficientsAt);
    }

    /** Filters n samples from input (i), called once per sample in order as the recursion takes
        it, into destination, writing the response of that index (chosen once for the block),
        with the coefficients coefficientsAt (i) for sample i. */
    template <typename Input, typename CoefficientsAt>
    void processResponsesFrom (Input&& input, float* destination, size_t n, int response, CoefficientsAt&& coefficientsAt) noexcept
    {
        using R = FilterOutput;
        R::withResponse<R::highPass2, R::bandPass2, R::lowPass2, R::bandStop2, R::matchedLowPass2> (response, [&] (auto selected)
        {
            processResponseFrom<decltype (selected)::value> (input, destination, n, coefficientsAt);
        });
    }

    /** processResponsesFrom() of a response known where it is called: the work that makes each
        input may then be inlined into the recursion's loop, where it overlaps the chain. */
    template <int response, typename Input, typename CoefficientsAt>
    forcedinline void processResponseFrom (Input&& input, float* destination, size_t n, CoefficientsAt&& coefficientsAt) noexcept
    {
        run (
            n, input, coefficientsAt,
            [destination] (size_t i, const StepValues& v, const Coefficients& c) { destination[i] = (float) v.select (response, c.sigma); });
    }

    /** Clears states that decayed below -300 dB (once per block): no subnormals. */
    void snapToZero() noexcept
    {
        va::snapToZero (s1);
        va::snapToZero (s2);
    }

    /** True when both states are exactly zero. */
    bool isAtRest() const noexcept { return s1 == 0.0 && s2 == 0.0; }

    /** Takes another filter's settings and coefficients, keeping this one's state. */
    void copyCoefficientsFrom (const VAStateVariableFilter& other) noexcept
    {
        cutoff = other.cutoff;
        resonance = other.resonance;
        g = other.g;
        rho = other.rho;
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

    /** The filter's one recursion, over n steps with the states kept in registers: step i takes
        input (i) (a float or a double) and coefficientsAt (i), and hands its values and coefficients to
        output (i, values, coefficients). */
    template <typename Input, typename CoefficientsAt, typename Output>
    forcedinline void run (size_t n, Input&& input, CoefficientsAt&& coefficientsAt, Output&& output) noexcept
    {
        auto v1 = s1, v2 = s2;
        for (size_t i = 0; i < n; ++i)
        {
            const Coefficients& c = coefficientsAt (i);
            const double x = input (i);

            const auto hp = (x - c.rho * v1 - v2) * c.alpha0;
            const auto bp = v1 + c.g * hp;
            const auto lp = v2 + c.g * bp;

            const StepValues values { hp, bp, lp, v1 };
            v1 = bp + c.g * hp;
            v2 = lp + c.g * bp;
            keepInOwnRegisters (v1, v2);

            output (i, values, c);
        }

        s1 = v1;
        s2 = v2;
    }

    double g = 0.0;
    double rho = 1.0;
    double alpha0 = 1.0;
    double sampleRate = 44100.0;
    double halfSamplePeriod;
    double s1 = 0.0;
    double s2 = 0.0;

private:
    double damping = 0.0;          // R = 1 / (2Q)
    double dampingResonance = 0.0; // the Q that damping belongs to
};

} // namespace orbo::dsp::va
