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

    void updateCoefficients() noexcept override
    {
        const auto g = tanApproximation (prewarpingAngle (cutoff, halfSamplePeriod));
        G = g / (1.0 + g);
    }

    /** What one step needs: G = g / (1 + g). */
    struct Coefficients
    {
        double G = 0.0;
    };

    /** The coefficients of the current setting (the argument matters to other kinds only). */
    Coefficients coefficients (bool = false) const noexcept { return { G }; }

    FilterOutput process (double x) noexcept override
    {
        const Coefficients c { G };
        FilterOutput out;
        run (
            1, [x] (size_t) { return x; }, [&c] (size_t) -> const Coefficients& { return c; },
            [&out] (size_t, double lp, double hp, const Coefficients& stepCoefficients)
            {
                for (const auto response : { FilterOutput::lowPass1, FilterOutput::highPass1, FilterOutput::allPass1,
                                             FilterOutput::matchedLowPass1 })
                    out[response] = selectResponse (response, lp, hp, stepCoefficients.G);
            });
        return out;
    }

    /** The response of that index from one step's low-pass and high-pass. */
    static double selectResponse (int response, double lp, double hp, double gain) noexcept
    {
        switch (response)
        {
            case FilterOutput::lowPass1:        return lp;
            case FilterOutput::highPass1:       return hp;
            case FilterOutput::allPass1:        return lp - hp;
            case FilterOutput::matchedLowPass1: return lp + gain * hp;
            default:                            return 0.0;
        }
    }

    /** Filters a block in place, writing back the response of that index (0 for one this filter
        lacks), with the coefficient of the current setting. */
    void processResponses (float* samples, size_t n, int response) noexcept
    {
        const Coefficients c { G };
        processResponses (samples, n, response, [&c] (size_t) -> const Coefficients& { return c; });
    }

    /** Filters a block in place, writing back the response of that index, with the coefficients
        coefficientsAt (i) for sample i. The response is chosen once for the block. */
    template <typename CoefficientsAt>
    void processResponses (float* samples, size_t n, int response, CoefficientsAt&& coefficientsAt) noexcept
    {
        withResponse (response, [&] (auto selected)
        {
            run (
                n, [samples] (size_t i) { return (double) samples[i]; }, coefficientsAt,
                [samples] (size_t i, double lp, double hp, const Coefficients& c)
                { samples[i] = (float) selectResponse (decltype (selected)::value, lp, hp, c.G); });
        });
    }

    /** Calls f with the response as a compile-time constant, one of this filter's. */
    template <typename Function>
    static void withResponse (int response, Function&& f) noexcept
    {
        using R = FilterOutput;
        R::withResponse<R::lowPass1, R::highPass1, R::allPass1, R::matchedLowPass1> (response, f);
    }

    /** The recursion over n steps with the state kept in a register: step i takes input (i) and
        coefficientsAt (i), and hands its low-pass, high-pass and coefficients to
        output (i, lp, hp, coefficients). */
    template <typename Input, typename CoefficientsAt, typename Output>
    void run (size_t n, Input&& input, CoefficientsAt&& coefficientsAt, Output&& output) noexcept
    {
        auto state = s;
        for (size_t i = 0; i < n; ++i)
        {
            const Coefficients& c = coefficientsAt (i);
            double hp;
            const auto lp = advance (input (i), state, c.G, hp);
            output (i, lp, hp, c);
        }

        s = state;
    }

    /** processResponses() of two filters over blocks of the same length, their steps interleaved
        so that the two recursions run side by side. */
    static void processResponsesTogether (VAFirstOrderFilter& a, float* samplesA, int responseA,
                                          VAFirstOrderFilter& b, float* samplesB, int responseB, size_t n) noexcept
    {
        ReadBack inputA { samplesA }, inputB { samplesB };
        processResponsesTogether (a, inputA, samplesA, responseA, b, inputB, samplesB, responseB, n);
    }

    /** The same with the inputs from inputA (i) and inputB (i), called in that order at step i,
        before that step writes samplesA[i] and samplesB[i]: whatever makes the inputs runs in the
        same loop, beside the two recursions. */
    template <typename InputA, typename InputB>
    static void processResponsesTogether (VAFirstOrderFilter& a, InputA& inputA, float* samplesA, int responseA,
                                          VAFirstOrderFilter& b, InputB& inputB, float* samplesB, int responseB, size_t n) noexcept
    {
        withResponse (responseA, [&] (auto selectedA)
        {
            withResponse (responseB, [&] (auto selectedB)
            {
                runTogether (a, inputA, WriteResponse<decltype (selectedA)::value> { samplesA },
                             b, inputB, WriteResponse<decltype (selectedB)::value> { samplesB }, n);
            });
        });
    }

    /** The two recursions side by side over n steps: step i of each filters inputA (i) or
        inputB (i) (called in that order) and hands its low-pass, high-pass and gain to
        outputA (i, lp, hp, G) or outputB (i, lp, hp, G). The inputs are copied in and back out
        like the states, so that whatever state they carry stays in registers through the loop. */
    template <typename InputA, typename OutputA, typename InputB, typename OutputB>
    static void runTogether (VAFirstOrderFilter& a, InputA& inputA, OutputA outputA,
                             VAFirstOrderFilter& b, InputB& inputB, OutputB outputB, size_t n) noexcept
    {
        auto stateA = a.s, stateB = b.s;
        const auto gainA = a.G, gainB = b.G;
        auto localA = inputA;
        auto localB = inputB;
        for (size_t i = 0; i < n; ++i)
        {
            double hpA, hpB;
            const auto lpA = advance (localA (i), stateA, gainA, hpA);
            const auto lpB = advance (localB (i), stateB, gainB, hpB);
            outputA (i, lpA, hpA, gainA);
            outputB (i, lpB, hpB, gainB);
        }

        a.s = stateA;
        b.s = stateB;
        inputA = localA;
        inputB = localB;
    }

    /** An output of runTogether() that nobody reads: the recursions only move on. */
    struct Unread
    {
        forcedinline void operator() (size_t, double, double, double) const noexcept {}
    };

    /** One step; returns the low-pass and stores the high-pass. */
    double tick (double x, double& hp) noexcept { return advance (x, s, G, hp); }

    /** The filter's one recursion: v = (x - state) gain, lp = v + state, state = lp + v,
        hp = x - lp; returns the low-pass and stores the high-pass. */
    forcedinline static double advance (double x, double& state, double gain, double& hp) noexcept
    {
        const auto v = (x - state) * gain;
        const auto lp = v + state;
        state = lp + v;
        hp = x - lp;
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

private:
    /** Step i's response of that index written into a block as float. */
    template <int response>
    struct WriteResponse
    {
        forcedinline void operator() (size_t i, double lp, double hp, double gain) const noexcept
        {
            samples[i] = (float) selectResponse (response, lp, hp, gain);
        }

        float* samples;
    };

    /** Step i's input read from the block that the step then overwrites. */
    struct ReadBack
    {
        forcedinline double operator() (size_t i) const noexcept { return (double) samples[i]; }

        const float* samples;
    };
};

} // namespace orbo::dsp::va
