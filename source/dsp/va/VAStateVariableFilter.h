#pragma once

#include "core/ApproximatelyEqual.h"
#include "dsp/IFilterBase.h"
#include "dsp/VectorMaths.h"
#include "dsp/va/FilterMaths.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>

namespace orbo::dsp::va
{

/** The two-pole state-variable filter in zero-delay-feedback form: the bilinear transform,
    prewarped at the cutoff (g = tan (pi fc / fs), fc at most 0.45 fs), of
    HP = s^2 / D, BP = s / D, LP = 1 / D with D = s^2 + 2R s + 1 and R = 1 / (2Q), so that
    |BP| = |LP| = |HP| = Q at the cutoff and LP is 1 at DC.
    Resonance 0..1 maps to Q 0.707..25; above Q 24.9 the damping is dropped and it self-oscillates.
    Every way of filtering (a sample, a block, filters side by side) runs the one recursion `run`. */
class VAStateVariableFilter final : public IFilterBase
{
public:
    /** What one step needs: g, the feedback rho = 2R + g (g alone without damping),
        alpha0 = 1 / (1 + 2R g + g^2) and, for the matched low-pass only, sigma = 1 / (g k^2)
        with k = fs / (2 fc); one value per lane. */
    template <typename Vector>
    struct Coefficients
    {
        Vector g {}, rho {}, alpha0 {}, sigma {};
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

    /** Q of a resonance 0..1. */
    static double qOf (double resonanceToUse) noexcept { return resonanceToUse * 24.293 + 0.707; }

    /** True when a setting (cutoff, Q) is the one the coefficients belong to, within rounding:
        the filter then keeps its coefficients. */
    bool holds (double cutoffHz, double q) const noexcept
    {
        // Equal values first: a cutoff held at a limit while its modulation moves is the usual case.
        return (cutoffHz == cutoff || approximatelyEqual (cutoffHz, cutoff)) && (q == resonance || approximatelyEqual (q, resonance));
    }

    void setCutoff (double cutoffHz, double resonanceToUse, double) noexcept override
    {
        const auto q = qOf (resonanceToUse);
        if (holds (cutoffHz, q))
            return;

        cutoff = cutoffHz;
        resonance = q;
        updateCoefficients();
    }

    void updateCoefficients() noexcept override
    {
        const auto angle = prewarpingAngle (cutoff, halfSamplePeriod);
        double tangent;
        vector_maths::tan (&angle, &tangent, 1);
        const auto c = coefficientsFor (tangent, cutoff, resonance, true);
        g = c.g;
        rho = c.rho;
        alpha0 = c.alpha0;
        sigma = c.sigma;
    }

    /** The coefficients of a cutoff and Q from g = tan (prewarpingAngle (cutoff)); sigma (two
        divisions) only when asked for. */
    Coefficients<double> coefficientsFor (double tangent, double cutoffHz, double q, bool withMatchedSigma) const noexcept
    {
        // A filter not yet set (cutoff or Q of 0) gets finite coefficients.
        const auto damping = q > 0.0 ? 1.0 / (2.0 * q) : 0.0; // R = 1 / (2Q)
        Coefficients<double> c;
        c.g = tangent;
        c.alpha0 = 1.0 / (1.0 + 2.0 * damping * tangent + tangent * tangent);
        c.rho = q > 24.9 ? tangent : 2.0 * damping + tangent;
        c.sigma = withMatchedSigma ? matchedSigma (tangent, cutoffHz) : 0.0;
        return c;
    }

    /** sigma = 1 / (g k^2), k = fs / (2 fc): the matched low-pass' share of the first state
        (fc held at the highest cutoff, as g is). */
    double matchedSigma (double tangent, double cutoffHz) const noexcept
    {
        const auto tuned = std::min (cutoffHz, highestCutoffShare * sampleRate);
        const auto k = tuned > 0.0 ? sampleRate / (2.0 * tuned) : 0.0;
        return tangent > 0.0 ? 1.0 / (tangent * k * k) : 0.0;
    }

    /** The coefficients of the current settings. */
    Coefficients<double> coefficients() const noexcept { return { g, rho, alpha0, sigma }; }

    FilterOutput process (double x) noexcept override
    {
        const auto c = coefficients();
        FilterOutput out;
        auto v1 = s1, v2 = s2;
        const auto values = advance (x, v1, v2, c);
        s1 = v1;
        s2 = v2;
        for (const auto response : { FilterOutput::highPass2, FilterOutput::bandPass2, FilterOutput::lowPass2,
                                     FilterOutput::bandStop2, FilterOutput::matchedLowPass2 })
        {
            Weights<double> weights;
            weights.set (0, response);
            out[response] = weights.respond (values, c.sigma);
        }
        return out;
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
        sigma = other.sigma;
    }

    /** One step's values: the three outputs and the first state before the step. */
    template <typename Vector>
    struct StepValues
    {
        Vector hp, bp, lp, s1Before;
    };

    /** A response as weights of one step's values: y = ((hp wh + bp wb) + lp wl) + s1 (sigma wm).
        Exact: a weight of 1 takes its value as it is, one of 0 adds 0. */
    template <typename Vector>
    struct Weights
    {
        Vector hp {}, bp {}, lp {}, matched {};

        /** Lane `lane` gives the response of that index (0 for one this filter lacks). */
        void set (size_t lane, int response) noexcept
        {
            const auto is = [response] (int r) { return response == r ? 1.0 : 0.0; };
            setLane (hp, lane, is (FilterOutput::highPass2) + is (FilterOutput::bandStop2));
            setLane (bp, lane, is (FilterOutput::bandPass2));
            setLane (lp, lane, is (FilterOutput::lowPass2) + is (FilterOutput::bandStop2) + is (FilterOutput::matchedLowPass2));
            setLane (matched, lane, is (FilterOutput::matchedLowPass2));
        }

        forcedinline Vector respond (const StepValues<Vector>& v, Vector sigmaToUse) const noexcept
        {
            return ((v.hp * hp + v.bp * bp) + v.lp * lp) + v.s1Before * (sigmaToUse * matched);
        }
    };

    /** One step of the recursion: hp = (x - rho v1 - v2) alpha0, bp = v1 + g hp, lp = v2 + g bp,
        then v1 = bp + g hp, v2 = lp + g bp. The states' update is written out as sums of products
        of the states before the step, b1 = 2 g alpha0 and b2 = g b1:
        v1 = ((1 - b1 rho) v1 - b1 v2) + b1 x, v2 = ((2g - b2 rho) v1 + (1 - b2) v2) + b2 x,
        so that a step waits on one product and two sums instead of the chain through hp and bp
        (the factors depend on the coefficients alone). */
    template <typename Vector>
    forcedinline static StepValues<Vector> advance (Vector x, Vector& v1, Vector& v2, const Coefficients<Vector>& c) noexcept
    {
        const auto hp = (x - c.rho * v1 - v2) * c.alpha0;
        const auto bp = v1 + c.g * hp;
        const auto lp = v2 + c.g * bp;
        const StepValues<Vector> values { hp, bp, lp, v1 };

        const auto b1 = 2.0 * c.g * c.alpha0;
        const auto b2 = c.g * b1;
        const auto next1 = ((1.0 - b1 * c.rho) * v1 - b1 * v2) + b1 * x;
        const auto next2 = ((2.0 * c.g - b2 * c.rho) * v1 + (1.0 - b2) * v2) + b2 * x;
        v1 = next1;
        v2 = next2;
        return values;
    }

    /** The filter's one recursion, over steps begin .. end - 1 of one filter or of several side
        by side (a lane each), the states in registers: step i filters input (i) with the
        coefficients coefficientsAt (i) and hands the weighted response to output (i, y). */
    template <typename Vector, typename Input, typename CoefficientsAt, typename Output>
    forcedinline static void run (size_t begin, size_t end, Vector& v1, Vector& v2, Input&& input, CoefficientsAt&& coefficientsAt,
                                  Output&& output, const Weights<Vector>& w) noexcept
    {
        for (size_t i = begin; i < end; ++i)
        {
            const Coefficients<Vector> c = coefficientsAt (i);
            const Vector x = input (i);
            const auto values = advance (x, v1, v2, c);
            keepInOwnRegisters (v1, v2);
            output (i, w.respond (values, c.sigma));
        }
    }

    double g = 0.0;
    double rho = 1.0;
    double alpha0 = 1.0;
    double sigma = 0.0;
    double sampleRate = 44100.0;
    double halfSamplePeriod;
    double s1 = 0.0;
    double s2 = 0.0;
};

} // namespace orbo::dsp::va
