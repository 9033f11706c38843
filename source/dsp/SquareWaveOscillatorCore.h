#pragma once

#include "dsp/ParameterSmoothing.h"
#include "dsp/SawWaveOscillatorCore.h"
#include "dsp/SmoothedParameter.h"

#include <type_traits>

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
    static forcedinline double valueOf (const Step& s) noexcept { return pulseAt (s.phase, s.width, s.correction.span, s.correction.table); }

    /** The values of n steps into destination, two at a time into floats where the platform has
        SSE2. */
    template <typename Sample>
    static forcedinline void valuesOf (const Step* steps, Sample* destination, size_t n) noexcept
    {
        size_t i = 0;
       #if defined (__SSE2__)
        if constexpr (std::is_same_v<Sample, float>)
        {
            i = n & ~(size_t) 1;
            valuesOfPairs (steps, destination, i);
        }
       #endif
        for (; i < n; ++i)
            destination[i] = (Sample) valueOf (steps[i]);
    }

    /** n samples at the frequency set before: nextSample() is a block of one. Per sample a
        step() and its value; once the width holds, width and correction are read once for the
        rest of the block, and two samples' phases are stepped before both are evaluated. */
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

        const auto single = [&]
        {
            const auto p = next;
            next = wrapPhase (p + increment);
            destination[i] = (Sample) pulseAt (p, w, c.span, c.table);
        };

       #if defined (__SSE2__)
        if constexpr (std::is_same_v<Sample, float>)
        {
            if (allOf (widthInRange (DoublePair (w))))
            {
                // Every phase after the first is wrapped; the first may have been set from outside.
                if (i < n && ! allOf (inCycle (DoublePair (next))))
                    single(), ++i;

                const auto pairs = (n - i) & ~(size_t) 1;
                next = renderPairs (destination + i, pairs, next, increment, w, c);
                i += pairs;
            }
        }
       #endif
        for (; i < n; ++i)
            single();
        phase = next;
    }

    /** What n calls of nextSample() change, without the samples: the phase steps and the pulse
        width's ramp steps. */
    void skip (size_t n) noexcept
    {
        for (size_t i = 0; i < n; ++i)
            advance();
        parameters.pulseWidth.advance (n);
    }

    Parameters parameters;

private:
    /** (saw (p) - saw (p + w)) / 2, normalised by m = max (w, 1 - w), for one sample (Lanes =
        double) or two (DoublePair, phases in [0, 1) and widths in [0, 1]: p + w then lies in
        [0, 2], and the one value that the pair wraps otherwise than wrapPhase(), 2 to 1 instead
        of 0, gives the same saw). */
    template <typename Lanes, typename Tables>
    static forcedinline Lanes pulseAt (Lanes p, Lanes w, Lanes span, const Tables& tables) noexcept
    {
        const auto q = wrapWithinOneCycle (p + w);
        const auto m = select (w < Lanes (0.5), Lanes (1.0) - w, w);
        const auto difference = Lanes (0.5) * sawAt (p, span, tables) - Lanes (0.5) * sawAt (q, span, tables);
        // m is at least 0.5: dividing by 0.5 is exactly doubling, the square wave's common case.
        const auto byHalf = m == Lanes (0.5);
        return allOf (byHalf) ? difference * Lanes (2.0) : select (byHalf, difference * Lanes (2.0), difference / m);
    }

   #if defined (__SSE2__)
    /** An even number n of samples from the phase `from` at a held frequency, width (in 0..1)
        and correction, two at a time; returns the phase after them. */
    static double renderPairs (float* destination, size_t n, double from, double increment, double width,
                               const Correction& c) noexcept;

    /** valuesOf() for an even number n of steps, two at a time. */
    static void valuesOfPairs (const Step* steps, float* destination, size_t n) noexcept;

    static forcedinline DoublePair inCycle (DoublePair p) noexcept { return (p >= DoublePair (0.0)) & (p < DoublePair (1.0)); }
    static forcedinline DoublePair widthInRange (DoublePair w) noexcept { return (w >= DoublePair (0.0)) & (DoublePair (1.0) >= w); }
   #endif

   #if defined (__SSE2__)
    template <typename Sample>
    static forcedinline void store (Sample* destination, DoublePair values) noexcept
    {
        if constexpr (std::is_same_v<Sample, float>)
        {
            values.storeAsFloats (destination);
        }
        else
        {
            destination[0] = (Sample) values.first();
            destination[1] = (Sample) values.second();
        }
    }
   #endif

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
