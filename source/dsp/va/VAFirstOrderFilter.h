#pragma once

#include "core/ApproximatelyEqual.h"
#include "dsp/IFilterBase.h"
#include "dsp/va/FilterMaths.h"

#include <juce_core/juce_core.h>

#include <type_traits>

namespace orbo::dsp::va
{

/** A one-pole zero-delay-feedback (trapezoidal) filter: the bilinear transform of
    H (s) = 1 / (1 + s) with prewarped g = tan (pi fc / fs) (fc at most 0.45 fs), G = g / (1 + g):
    v = (x - s) G, lp = v + s, s = lp + v. Gives low-pass, high-pass, all-pass and a low-pass
    with the analog high-frequency response matched. Also the building block of the Korg-35 and
    Moog filters, which set its G and feedback coefficient beta directly. */
class VAFirstOrderFilter final : public IFilterBase
{
public:
    void prepare (double sampleRate) noexcept override
    {
        halfSamplePeriod = 1.0 / (2.0 * sampleRate);
        s = 0.0;
        updateCoefficients();
    }

    void setCutoff (double cutoffHz, double, double) noexcept override
    {
        if (approximatelyEqual (cutoffHz, cutoff))
            return;

        cutoff = cutoffHz;
        updateCoefficients();
    }

    /** What one step needs: G = g / (1 + g), one per lane. */
    template <typename Vector>
    using Coefficients = Vector;

    void updateCoefficients() noexcept override { G = gainFor (cutoff, halfSamplePeriod); }

    /** G = g / (1 + g) of a cutoff, g its prewarped gain. */
    static double gainFor (double cutoffHz, double halfPeriod) noexcept
    {
        const auto g = tanApproximation (prewarpingAngle (cutoffHz, halfPeriod));
        return g / (1.0 + g);
    }

    FilterOutput process (double x) noexcept override
    {
        double hp;
        const auto lp = advance (x, s, G, hp);
        FilterOutput out;
        for (const auto response : { FilterOutput::lowPass1, FilterOutput::highPass1, FilterOutput::allPass1, FilterOutput::matchedLowPass1 })
        {
            Weights<double> weights;
            weights.set (0, response);
            out[response] = weights.respond (lp, hp, G);
        }
        return out;
    }

    /** A response as weights of one step's values: y = lp wl + hp (wh + G wm). Exact: a weight
        of 1 or -1 takes its value as it is, one of 0 adds 0. */
    template <typename Vector>
    struct Weights
    {
        Vector lp {}, hp {}, matched {};

        /** Lane `lane` gives the response of that index (0 for one this filter lacks). */
        void set (size_t lane, int response) noexcept
        {
            const auto is = [response] (int r) { return response == r ? 1.0 : 0.0; };
            setLane (lp, lane, is (FilterOutput::lowPass1) + is (FilterOutput::allPass1) + is (FilterOutput::matchedLowPass1));
            setLane (hp, lane, is (FilterOutput::highPass1) - is (FilterOutput::allPass1));
            setLane (matched, lane, is (FilterOutput::matchedLowPass1));
        }

        forcedinline Vector respond (Vector lowPass, Vector highPass, Vector gain) const noexcept
        {
            return lowPass * lp + highPass * (hp + gain * matched);
        }
    };

    /** The filter's one recursion, over steps begin .. end - 1 of one filter or of several side
        by side (a lane each), the states in a register: step i filters input (i) with the gain
        gainAt (i) and hands the weighted response to output (i, y).

        With gains that hold (`inPairs`) steps go in pairs: with c = 1 - 2 gain and b = 2 gain the
        state two steps on is c1 (c0 s + b0 x0) + b1 x1 = (c1 c0) s + (c1 b0 x0 + b1 x1), so the
        chain from one pair to the next waits on one product and one sum, as a single step does;
        the first step's state, which its partner needs, is made beside that chain. An odd last
        step goes alone. */
    template <bool inPairs, typename Vector, typename Input, typename GainAt, typename Output>
    forcedinline static void run (size_t begin, size_t end, Vector& state, Input&& input, GainAt&& gainAt, Output&& output,
                                  const Weights<Vector>& w) noexcept
    {
        size_t i = begin;
        for (; inPairs && i + 2 <= end; i += 2)
        {
            const Vector gain0 = gainAt (i), gain1 = gainAt (i + 1);
            const Vector x0 = input (i), x1 = input (i + 1);
            const auto twice0 = 2.0 * gain0, twice1 = 2.0 * gain1;
            const auto c1 = 1.0 - twice1;
            const auto carried = c1 * (twice0 * x0) + twice1 * x1;
            const auto product = c1 * (1.0 - twice0);

            auto between = state;
            Vector hp0, hp1;
            const auto lp0 = advance (x0, between, gain0, hp0);
            const auto lp1 = advance (x1, between, gain1, hp1);
            state = product * state + carried;
            output (i, w.respond (lp0, hp0, gain0));
            output (i + 1, w.respond (lp1, hp1, gain1));
        }

        for (; i < end; ++i)
        {
            const Vector gain = gainAt (i);
            Vector hp;
            const auto lp = advance (input (i), state, gain, hp);
            output (i, w.respond (lp, hp, gain));
        }
    }

    /** One step; returns the low-pass and stores the high-pass. */
    double tick (double x, double& hp) noexcept { return advance (x, s, G, hp); }

    /** The filter's one recursion: v = (x - state) gain, lp = v + state, hp = x - lp, then
        state = lp + v, written out as (1 - 2 gain) state + 2 gain x so that a step waits on one
        product and one sum; returns the low-pass and stores the high-pass. */
    template <typename Vector>
    forcedinline static Vector advance (Vector x, Vector& state, Vector gain, Vector& hp) noexcept
    {
        const auto v = (x - state) * gain;
        const auto lp = v + state;
        hp = x - lp;
        const auto twice = 2.0 * gain;
        state = (1.0 - twice) * state + twice * x;
        return lp;
    }

    /** One step; returns lp + G hp, the matched low-pass. */
    double tickMatched (double x) noexcept
    {
        double hp;
        const auto lp = tick (x, hp);
        return lp + G * hp;
    }

    void snapToZero() noexcept { va::snapToZero (s); }

    /** True when the state is exactly zero. */
    bool isAtRest() const noexcept { return s == 0.0; }

    /** This stage's contribution to a feedback sum around it. */
    double feedback() const noexcept { return beta * s; }

    double G = 0.0;
    double beta = 1.0;
    double halfSamplePeriod = 1.0 / (2.0 * 44100.0);
    double s = 0.0;
};

} // namespace orbo::dsp::va
