#pragma once

#include "core/ApproximatelyEqual.h"
#include "dsp/filters/IFilterBase.h"
#include "dsp/filters/va/FilterMaths.h"

#include <juce_core/juce_core.h>

#include <array>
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
        FilterOutput out;
        for (const auto response : { FilterOutput::lowPass1, FilterOutput::highPass1, FilterOutput::allPass1, FilterOutput::matchedLowPass1 })
        {
            Weights<double> weights;
            weights.set (0, response);
            auto state = s;
            out[response] = advance (x, state, stateSpaceOf (G, weights));
            if (response == FilterOutput::matchedLowPass1)
                s = state;
        }
        return out;
    }

    /** A response as weights of one step's values: y = lp wl + hp (wh + G wm). */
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
    };

    /** A step of the recursion in state-space form, one value per lane: y = d x + e s and
        s' = a s + b x. */
    template <typename Vector>
    struct StateSpace
    {
        Vector a, b, d, e;
    };

    /** The low-pass/high-pass step (`advance` below) written out in x and s: with
        lp = G x + (1 - G) s, hp = x - lp and h = wh + G wm, y = (wl G + h (1 - G)) x
        + (wl - h) (1 - G) s; the state's update is that step's, a = 1 - 2G, b = 2G. */
    template <typename Vector>
    forcedinline static StateSpace<Vector> stateSpaceOf (const Vector& gain, const Weights<Vector>& w) noexcept
    {
        const auto h = w.hp + gain * w.matched;
        const auto rest = 1.0 - gain;
        const auto twice = 2.0 * gain;
        return { 1.0 - twice, twice, w.lp * gain + h * rest, (w.lp - h) * rest };
    }

    /** One step: returns y and moves the state on (to exactly what the low-pass/high-pass step gives). */
    template <typename Vector>
    forcedinline static Vector advance (const Vector& x, Vector& state, const StateSpace<Vector>& m) noexcept
    {
        const auto y = m.d * x + m.e * state;
        state = m.a * state + m.b * x;
        return y;
    }

    /** The filter's one recursion, over steps begin .. end - 1 of one filter or of several side
        by side (a lane each), the state in a register: step i filters input (i) with the
        state-space factors factorsAt (i) and hands its response to output (i, y) (or four steps'
        at once to output (i, StepsOf<Vector, 4>) where it takes them).

        With factors that hold (`inFours`) steps go in fours: the state four steps on is
        a^4 s + (a^3 b x0 + a^2 b x1) + (a b x2 + b x3), so the chain from one four to the next
        waits on one product and one sum, as a single step does; the states between, which the
        responses need, are made beside that chain. The last steps short of four go alone. */
    template <bool inFours, typename Vector, typename Input, typename FactorsAt, typename Output>
    forcedinline static void run (size_t begin, size_t end, Vector& state, Input&& input, FactorsAt&& factorsAt, Output&& output) noexcept
    {
        size_t i = begin;
        if (inFours && i + 4 <= end)
        {
            const StateSpace<Vector> m = factorsAt (i);
            const auto a2 = m.a * m.a;
            const auto a4 = a2 * a2;
            const std::array<Vector, 4> carried { a2 * m.a * m.b, a2 * m.b, m.a * m.b, m.b };
            for (; i + 4 <= end; i += 4)
            {
                const std::array<Vector, 4> x { input (i), input (i + 1), input (i + 2), input (i + 3) };
                std::array<Vector, 4> y;
                auto between = state;
                for (size_t t = 0; t < 4; ++t)
                    y[t] = advance (x[t], between, m);
                state = a4 * state + ((carried[0] * x[0] + carried[1] * x[1]) + (carried[2] * x[2] + carried[3] * x[3]));
                if constexpr (std::is_invocable_v<Output&, size_t, StepsOf<Vector, 4>>)
                    output (i, stepsOf<Vector, 4> (y));
                else
                    for (size_t t = 0; t < 4; ++t)
                        output (i + t, y[t]);
            }
        }

        for (; i < end; ++i)
            output (i, advance (input (i), state, factorsAt (i)));
    }

    /** One step; returns the low-pass and stores the high-pass. */
    double tick (double x, double& hp) noexcept { return advance (x, s, G, hp); }

    /** The filter's one recursion: v = (x - state) gain, lp = v + state, hp = x - lp, then
        state = lp + v, written out as (1 - 2 gain) state + 2 gain x so that a step waits on one
        product and one sum; returns the low-pass and stores the high-pass. */
    template <typename Vector>
    forcedinline static Vector advance (const Vector& x, Vector& state, const Vector& gain, Vector& hp) noexcept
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

