#pragma once

#include "core/ApproximatelyEqual.h"
#include "dsp/filters/IFilterBase.h"
#include "dsp/simd/VectorMaths.h"
#include "dsp/filters/va/FilterMaths.h"
#include "dsp/simd/RegisterBarrier.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <type_traits>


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
        auto c = coefficientsOf (tangent, q);
        c.sigma = withMatchedSigma ? matchedSigma (tangent, cutoffHz) : 0.0;
        return c;
    }

    /** g, rho and alpha0 of tangents and Qs, one per lane (sigma left 0). */
    template <typename Vector>
    forcedinline static Coefficients<Vector> coefficientsOf (const Vector& tangent, const Vector& q) noexcept
    {
        using simd::select; // a double's, or found beside the lanes' masks
        // A filter not yet set (cutoff or Q of 0) gets finite coefficients.
        const Vector damping = select (q > 0.0, 1.0 / (2.0 * q), Vector (0.0)); // R = 1 / (2Q)
        Coefficients<Vector> c;
        c.g = tangent;
        c.alpha0 = 1.0 / (1.0 + 2.0 * damping * tangent + tangent * tangent);
        c.rho = select (q > 24.9, tangent, 2.0 * damping + tangent);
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

    /** The coefficients of a moving run's steps 0 .. count - 1 from their cutoffs and Qs: the
        tangents as one vector, two steps' coefficients per vector (an odd last one alone), sigma
        only for the matched low-pass. The filter's own coefficients then follow the last step. */
    template <size_t maximumSteps>
    void makeSteps (const std::array<double, maximumSteps>& cutoffs, const std::array<double, maximumSteps>& qs, size_t count,
                    bool withMatchedSigma, std::array<Coefficients<double>, maximumSteps>& steps) noexcept
    {
        jassert (count > 0 && count <= maximumSteps);
        if (count == 0)
            return; // no step to make, and no last step to follow

        std::array<double, maximumSteps> tangents;
        for (size_t i = 0; i < count; ++i)
            tangents[i] = prewarpingAngle (cutoffs[i], halfSamplePeriod);
        vector_maths::tan (tangents.data(), tangents.data(), count);

        using Pair = LaneVector<2>;
        size_t i = 0;
        for (; i + 2 <= count; i += 2)
        {
            const auto c = coefficientsOf (Pair::of (tangents[i], tangents[i + 1]), Pair::of (qs[i], qs[i + 1]));
            for (size_t t = 0; t < 2; ++t)
                steps[i + t] = { c.g[t], c.rho[t], c.alpha0[t], 0.0 };
        }
        if (i < count)
            steps[i] = coefficientsOf (tangents[i], qs[i]);

        if (withMatchedSigma)
            for (i = 0; i < count; ++i)
                steps[i].sigma = matchedSigma (tangents[i], cutoffs[i]);

        const auto& last = steps[count - 1];
        g = last.g;
        rho = last.rho;
        alpha0 = last.alpha0;
        sigma = last.sigma;
    }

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
    forcedinline static Vector advance (const Vector& x, Vector& v1, Vector& v2, const StateSpace<Vector>& m) noexcept
    {
        const auto y = (m.d * x + m.e * v1) + m.f * v2;
        const auto next1 = (m.a11 * v1 + m.a12 * v2) + m.b1 * x;
        const auto next2 = (m.a21 * v1 + m.a22 * v2) + m.b2 * x;
        v1 = next1;
        v2 = next2;
        return y;
    }

    /** Four steps as one, from a step's A = (a11 a12; a21 a22), B = (b1; b2), C = (e f) and d:
        with the states v = (v1, v2) and the inputs x0..x3, the states four steps on are
        A^4 v + sum_j A^(3-j) B x_j and step t's response is
        C A^t v + d x_t + sum_(j<t) C A^(t-1-j) B x_j. Each is a sum of columns, one per state and
        input, times that value: the states' columns hold two steps' worth of lanes, the
        responses' four. */
    template <typename Vector>
    struct FourSteps
    {
        std::array<StepsOf<Vector, 2>, 6> states;
        std::array<StepsOf<Vector, 4>, 6> responses;
    };

    template <typename Vector>
    forcedinline static FourSteps<Vector> fourStepsOf (const StateSpace<Vector>& m) noexcept
    {
        // A^k B and C A^k for k = 0..3, by repeated products; A^4 as (A^2)^2.
        std::array<std::array<Vector, 2>, 4> powersB, rowsC;
        powersB[0] = { m.b1, m.b2 };
        rowsC[0] = { m.e, m.f };
        for (size_t k = 1; k < 4; ++k)
        {
            const auto w = powersB[k - 1], r = rowsC[k - 1];
            powersB[k] = { m.a11 * w[0] + m.a12 * w[1], m.a21 * w[0] + m.a22 * w[1] };
            rowsC[k] = { r[0] * m.a11 + r[1] * m.a21, r[0] * m.a12 + r[1] * m.a22 };
        }
        const auto p11 = m.a11 * m.a11 + m.a12 * m.a21, p12 = m.a11 * m.a12 + m.a12 * m.a22;
        const auto p21 = m.a21 * m.a11 + m.a22 * m.a21, p22 = m.a21 * m.a12 + m.a22 * m.a22;

        FourSteps<Vector> f;
        f.states[0] = stepsOf<Vector, 2> ({ p11 * p11 + p12 * p21, p21 * p11 + p22 * p21 });
        f.states[1] = stepsOf<Vector, 2> ({ p11 * p12 + p12 * p22, p21 * p12 + p22 * p22 });
        for (size_t state = 0; state < 2; ++state)
            f.responses[state] = stepsOf<Vector, 4> ({ rowsC[0][state], rowsC[1][state], rowsC[2][state], rowsC[3][state] });

        for (size_t j = 0; j < 4; ++j)
        {
            f.states[2 + j] = stepsOf<Vector, 2> (powersB[3 - j]);
            std::array<Vector, 4> column {};
            column[j] = m.d;
            for (size_t t = j + 1; t < 4; ++t)
                column[t] = m.e * powersB[t - j - 1][0] + m.f * powersB[t - j - 1][1];
            f.responses[2 + j] = stepsOf<Vector, 4> (column);
        }
        return f;
    }

    /** The sum of the columns times the values, c0 u0 + ... + c5 u5, each value spread over its
        column's n steps, summed in pairs: (c0 u0 + c1 u1) + ((c2 u2 + c3 u3) + (c4 u4 + c5 u5)). */
    template <size_t n, typename Vector>
    forcedinline static StepsOf<Vector, n> columnsTimes (const std::array<StepsOf<Vector, n>, 6>& c, const std::array<Vector, 6>& u) noexcept
    {
        return (c[0] * spread<n> (u[0]) + c[1] * spread<n> (u[1]))
             + ((c[2] * spread<n> (u[2]) + c[3] * spread<n> (u[3])) + (c[4] * spread<n> (u[4]) + c[5] * spread<n> (u[5])));
    }

    /** The filter's one recursion, over steps begin .. end - 1 of one filter or of several side
        by side (a lane each), the states in registers: step i filters input (i) with the
        state-space factors factorsAt (i) and hands its response to output (i, y) (or four
        steps' at once to output (i, StepsOf<Vector, 4>) where it takes them).

        With factors that hold (`inFours`) steps go in fours (fourStepsOf, made once): the chain
        from one four to the next waits on one product and two sums, as a single step does, and
        the four responses come out of one vector's sums. The last steps short of four go alone. */
    template <bool inFours, typename Vector, typename Input, typename FactorsAt, typename Output>
    forcedinline static void run (size_t begin, size_t end, Vector& v1, Vector& v2, Input&& input, FactorsAt&& factorsAt,
                                  Output&& output) noexcept
    {
        size_t i = begin;
        if (inFours && i + 4 <= end)
        {
            const auto f = fourStepsOf<Vector> (factorsAt (i));
            auto v = stepsOf<Vector, 2> ({ v1, v2 });
            for (; i + 4 <= end; i += 4)
            {
                const std::array<Vector, 6> u { stepOf<Vector, 2> (v, 0), stepOf<Vector, 2> (v, 1), input (i), input (i + 1), input (i + 2), input (i + 3) };
                const auto y = columnsTimes<4> (f.responses, u);
                v = columnsTimes<2> (f.states, u);
                if constexpr (std::is_invocable_v<Output&, size_t, StepsOf<Vector, 4>>)
                    output (i, y);
                else
                    for (size_t t = 0; t < 4; ++t)
                        output (i + t, stepOf<Vector, 4> (y, t));
            }
            v1 = stepOf<Vector, 2> (v, 0);
            v2 = stepOf<Vector, 2> (v, 1);
        }

        for (; i < end; ++i)
        {
            const StateSpace<Vector> m = factorsAt (i);
            const auto y = advance (input (i), v1, v2, m);
            simd::keepInOwnRegisters (v1, v2);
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

