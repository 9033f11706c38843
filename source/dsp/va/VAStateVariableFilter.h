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
        for (const auto response : { FilterOutput::highPass2, FilterOutput::bandPass2, FilterOutput::lowPass2,
                                     FilterOutput::bandStop2, FilterOutput::matchedLowPass2 })
        {
            Weights<double> weights;
            weights.set (0, response);
            auto v1 = s1, v2 = s2;
            out[response] = advance (x, v1, v2, stateSpaceOf (c, weights));
            if (response == FilterOutput::matchedLowPass2)
            {
                s1 = v1;
                s2 = v2;
            }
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

    /** A response as weights of one step's values: y = hp wh + bp wb + lp wl + sigma s1 wm, s1
        the first state before the step. */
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
    };

    /** A step of the recursion in state-space form: y = d x + e v1 + f v2 and
        v1' = a11 v1 + a12 v2 + b1 x, v2' = a21 v1 + a22 v2 + b2 x, one value per lane. */
    template <typename Vector>
    struct StateSpace
    {
        Vector a11, a12, b1, a21, a22, b2, d, e, f;
    };

    /** The zero-delay-feedback step hp = (x - rho v1 - v2) alpha0, bp = v1 + g hp,
        lp = v2 + g bp, then v1' = bp + g hp, v2' = lp + g bp, written out in x, v1 and v2 (with
        the response y = hp wh + bp wb + lp wl + sigma v1 wm): a step then waits on one product
        and two sums instead of the chain through hp and bp. With b1 = 2 g alpha0, b2 = g b1 and
        K = wh + g wb + g^2 wl: v1' = (1 - b1 rho) v1 - b1 v2 + b1 x,
        v2' = (2g - b2 rho) v1 + (1 - b2) v2 + b2 x, y = K alpha0 x + (wb + g wl + sigma wm
        - K alpha0 rho) v1 + (wl - K alpha0) v2. */
    template <typename Vector>
    forcedinline static StateSpace<Vector> stateSpaceOf (const Coefficients<Vector>& c, const Weights<Vector>& w) noexcept
    {
        const auto b1 = 2.0 * c.g * c.alpha0;
        const auto b2 = c.g * b1;
        const auto k = (w.hp + c.g * w.bp + c.g * c.g * w.lp) * c.alpha0;
        return { 1.0 - b1 * c.rho, -b1, b1, 2.0 * c.g - b2 * c.rho, 1.0 - b2, b2,
                 k, w.bp + c.g * w.lp + c.sigma * w.matched - k * c.rho, w.lp - k };
    }

    /** One step: returns y and moves the states on. */
    template <typename Vector>
    forcedinline static Vector advance (Vector x, Vector& v1, Vector& v2, const StateSpace<Vector>& m) noexcept
    {
        const auto y = (m.d * x + m.e * v1) + m.f * v2;
        const auto next1 = (m.a11 * v1 + m.a12 * v2) + m.b1 * x;
        const auto next2 = (m.a21 * v1 + m.a22 * v2) + m.b2 * x;
        v1 = next1;
        v2 = next2;
        return y;
    }

    /** Two steps as one: v'' = P v + C0 x0 + C1 x1 with P = A1 A0, C0 = A1 B0, C1 = B1, and
        the two responses y0 = d0 x0 + e0 v1 + f0 v2 (the first step's) and
        y1 = d1 x1 + h0 x0 + h1 v1 + h2 v2 (the second's, through the first step's states). */
    template <typename Vector>
    struct PairStep
    {
        Vector p11, p12, p21, p22, c11, c12, c21, c22, d0, e0, f0, d1, h0, h1, h2;
    };

    template <typename Vector>
    forcedinline static PairStep<Vector> pairOf (const StateSpace<Vector>& m0, const StateSpace<Vector>& m1) noexcept
    {
        return { m1.a11 * m0.a11 + m1.a12 * m0.a21, m1.a11 * m0.a12 + m1.a12 * m0.a22,
                 m1.a21 * m0.a11 + m1.a22 * m0.a21, m1.a21 * m0.a12 + m1.a22 * m0.a22,
                 m1.a11 * m0.b1 + m1.a12 * m0.b2, m1.b1, m1.a21 * m0.b1 + m1.a22 * m0.b2, m1.b2,
                 m0.d, m0.e, m0.f,
                 m1.d, m1.e * m0.b1 + m1.f * m0.b2, m1.e * m0.a11 + m1.f * m0.a21, m1.e * m0.a12 + m1.f * m0.a22 };
    }

    /** The filter's one recursion, over steps begin .. end - 1 of one filter or of several side
        by side (a lane each), the states in registers: step i filters input (i) with the
        state-space factors factorsAt (i) and hands its response to output (i, y).

        With factors that hold (`inPairs`) steps go in pairs (pairOf, made once): the chain from
        one pair to the next waits on one matrix product and two sums, as a single step does, so
        the recursion runs at twice the speed. An odd last step goes alone. */
    template <bool inPairs, typename Vector, typename Input, typename FactorsAt, typename Output>
    forcedinline static void run (size_t begin, size_t end, Vector& v1, Vector& v2, Input&& input, FactorsAt&& factorsAt,
                                  Output&& output) noexcept
    {
        size_t i = begin;
        for (; inPairs && i + 2 <= end; i += 2)
        {
            const auto q = pairOf<Vector> (factorsAt (i), factorsAt (i + 1));
            const Vector x0 = input (i), x1 = input (i + 1);
            const auto y0 = (q.d0 * x0 + q.e0 * v1) + q.f0 * v2;
            const auto y1 = (q.d1 * x1 + q.h0 * x0) + (q.h1 * v1 + q.h2 * v2);
            const auto next1 = (q.p11 * v1 + q.p12 * v2) + (q.c11 * x0 + q.c12 * x1);
            const auto next2 = (q.p21 * v1 + q.p22 * v2) + (q.c21 * x0 + q.c22 * x1);
            v1 = next1;
            v2 = next2;
            keepInOwnRegisters (v1, v2);
            output (i, y0);
            output (i + 1, y1);
        }

        for (; i < end; ++i)
        {
            const StateSpace<Vector> m = factorsAt (i);
            const auto y = advance (input (i), v1, v2, m);
            keepInOwnRegisters (v1, v2);
            output (i, y);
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
