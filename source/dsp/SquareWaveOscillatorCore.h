#pragma once

#include "dsp/ParameterSmoothing.h"
#include "dsp/SawWaveOscillatorCore.h"
#include "dsp/SmoothedParameter.h"

#include <cstring>
#include <optional>
#include <type_traits>

#include "dsp/QuadLaneMathsBegin.h"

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

    /** The values of n steps into destination, four at a time into floats where the compiler
        has vectors of them. */
    template <typename Sample>
    static forcedinline void valuesOf (const Step* steps, Sample* destination, size_t n) noexcept
    {
        size_t i = 0;
       #if defined (__GNUC__) && defined (__SSE2__)
        if constexpr (std::is_same_v<Sample, float>)
        {
            i = n & ~(size_t) 3;
            valuesOfQuads (steps, destination, i);
        }
       #endif
        for (; i < n; ++i)
            destination[i] = (Sample) valueOf (steps[i]);
    }

    /** The samples of a run at a held frequency and pulse width: the phase steps by one
        increment per sample and each value depends on its own phase alone, so four of them are
        evaluated at once. Taken from heldRun() and handed back to finishRun(). */
    struct HeldRun
    {
        double next, increment, width;
        Correction correction;

        /** The next sample's value. */
        forcedinline double single() noexcept
        {
            const auto p = next;
            next = wrapPhase (p + increment);
            return pulseAt (p, width, correction.span, correction.table);
        }

        /** The next four samples' values, rounded to float; only for a run whose width lies
            within 0..1, whose phase lies within the cycle and whose increment is not negative (as
            heldRun() gives it). */
        forcedinline void quad (float* destination) noexcept
        {
           #if defined (__GNUC__) && defined (__SSE2__)
            const auto values = quadFloats();
            std::memcpy (destination, &values, sizeof (values));
           #else
            for (int k = 0; k < 4; ++k)
                destination[k] = (float) single();
           #endif
        }

        /** Whether the run's width is 0.5, the square, which quadFloats<true>() makes with less work. */
        bool isSquare() const noexcept { return width == 0.5; }

       #if defined (__GNUC__) && defined (__SSE2__)
        /** quad()'s four values as one vector of floats; `square` only for a run that isSquare()
            (the same values, from fewer operations). */
        template <bool square = false>
        forcedinline DoubleQuad::Floats quadFloats() noexcept
        {
            jassert (! square || isSquare());
            const auto p0 = next;
            const auto p1 = forwardFrom (p0);
            const auto p2 = forwardFrom (p1);
            const auto p3 = forwardFrom (p2);
            next = forwardFrom (p3);
            const auto phases = DoubleQuad::of (p0, p1, p2, p3);
            if constexpr (square)
                return squareAt (phases, DoubleQuad (correction.span), correction.table).toFloats();
            else
                return pulseAt (phases, DoubleQuad (width), DoubleQuad (correction.span), correction.table).toFloats();
        }
       #endif

        /** A run for quad(): its phase within the cycle, its width within 0..1, its increment not
            negative. */
        bool takesQuads() const noexcept;

    private:
        /** wrapPhase (p + increment) for a phase p within the cycle and an increment that is not
            negative: their sum is not below 0 (or is NaN), so that test is left out. */
        forcedinline double forwardFrom (double p) const noexcept { return wrapForward (p + increment); }
    };

    /** For samples at the frequency set before, while the pulse width holds within 0..1, the
        phase lies within the cycle and the frequency is not negative: the run that render() takes
        them from, else nothing. A caller that takes samples from it hands it back to finishRun(). */
    std::optional<HeldRun> heldRun() noexcept;

    /** Takes the phase on from a run that heldRun() gave. */
    void finishRun (const HeldRun& run) noexcept { phase = run.next; }

    /** n samples at the frequency set before: nextSample() is a block of one. Per sample a
        step() and its value; once the width holds, width and correction are read once for the
        rest of the block, and four samples' phases are stepped before all four are evaluated. */
    template <typename Sample>
    forcedinline void render (Sample* destination, size_t n) noexcept
    {
        size_t i = 0;
        for (; i < n && parameters.pulseWidth.isRamping(); ++i)
            destination[i] = (Sample) valueOf (step());

        if (i == n)
            return;

        auto run = beginRun();

       #if defined (__GNUC__) && defined (__SSE2__)
        if constexpr (std::is_same_v<Sample, float>)
        {
            if (widthInRange (run.width) && run.increment >= 0.0)
            {
                // Every phase after the first is wrapped; the first may have been set from outside.
                if (i < n && ! inCycle (run.next))
                    destination[i++] = (Sample) run.single();

                const auto quads = (n - i) & ~(size_t) 3;
                renderQuads (destination + i, quads, run);
                i += quads;
            }
        }
       #endif
        for (; i < n; ++i)
            destination[i] = (Sample) run.single();
        finishRun (run);
    }

    /** What n calls of nextSample() change, without the samples: the phase steps and the pulse
        width's ramp steps. */
    void skip (size_t n) noexcept
    {
        auto steps = heldSteps();
        for (size_t i = 0; i < n; ++i)
            steps.step();
        finishSteps (steps, n);
    }

    /** The phase steps of samples at the frequency set before, for a caller that takes them in a
        loop of its own; skip() takes them in one of its own. */
    struct HeldSteps
    {
        double next, increment;

        forcedinline void step() noexcept { next = wrapPhase (next + increment); }

        /** step() for steps that go forward from within the cycle (goesForward()): the sum is
            then never below 0, so only the wrap past one is tested. */
        forcedinline void stepForward() noexcept { next = wrapForward (next + increment); }

        bool goesForward() const noexcept { return next >= 0.0 && next < 1.0 && increment >= 0.0; }
    };

    HeldSteps heldSteps() const noexcept { return { phase, phaseIncrement }; }

    /** What skip (n) leaves, from n steps taken of heldSteps(). */
    void finishSteps (const HeldSteps& steps, size_t n) noexcept
    {
        phase = steps.next;
        parameters.pulseWidth.advance (n);
    }

    Parameters parameters;

private:
    /** wrapPhase() of a phase step's sum known not to lie below 0 (or NaN): the same result,
        with the test for a sum below 0 left out. */
    static forcedinline double wrapForward (double x) noexcept
    {
       #if defined (__GNUC__)
        if (__builtin_expect (x < 1.0, 1))
       #else
        if (x < 1.0)
       #endif
            return x;
        return wrapPhase (x);
    }

    /** (saw (p) - saw (p + w)) / 2, normalised by m = max (w, 1 - w), for one sample (Lanes =
        double) or four (DoubleQuad, phases in [0, 1) and widths in [0, 1]: p + w then lies in
        [0, 2], and the one value that the quad wraps otherwise than wrapPhase(), 2 to 1 instead
        of 0, gives the same saw). */
    template <typename Lanes>
    static forcedinline Lanes pulseAt (const Lanes& p, const Lanes& w, const Lanes& span, const double* table) noexcept
    {
        const auto q = wrapFromOne (p + w);
        const auto m = select (w < Lanes (0.5), Lanes (1.0) - w, w);
        const auto difference = Lanes (0.5) * sawAt (p, span, table) - Lanes (0.5) * sawAt (q, span, table);
        // m is at least 0.5: dividing by 0.5 is exactly doubling, the square wave's common case.
        const auto byHalf = m == Lanes (0.5);
        return allOf (byHalf) ? difference * Lanes (2.0) : select (byHalf, difference * Lanes (2.0), difference / m);
    }

    /** pulseAt() at a width of 0.5, with the same operations per value: there p + w is saw (p)'s
        own p + 0.5, so its wrap serves both saws, and m = max (w, 1 - w) = 0.5 makes the
        division a doubling without a test. */
    template <typename Lanes>
    static forcedinline Lanes squareAt (const Lanes& p, const Lanes& span, const double* table) noexcept
    {
        const auto q = wrapFromOne (p + Lanes (0.5));
        const auto difference = Lanes (0.5) * sawFromShifted (q, span, table)
                              - Lanes (0.5) * sawFromShifted (wrapFromOne (q + Lanes (0.5)), span, table);
        return difference * Lanes (2.0);
    }

   #if defined (__GNUC__) && defined (__SSE2__)
    /** A multiple of four n of samples from a held run, four at a time. */
    static void renderQuads (float* destination, size_t n, HeldRun& run) noexcept;

    /** valuesOf() for a multiple of four n of steps, four at a time. */
    static void valuesOfQuads (const Step* steps, float* destination, size_t n) noexcept;
   #endif

    /** Where four lanes may be evaluated at once: phases in [0, 1) and widths in [0, 1] (a
        double gives a bool, a DoubleQuad a lane mask). */
    template <typename Lanes>
    static forcedinline auto inCycle (const Lanes& p) noexcept { return (p >= Lanes (0.0)) & (p < Lanes (1.0)); }
    template <typename Lanes>
    static forcedinline auto widthInRange (const Lanes& w) noexcept { return (w >= Lanes (0.0)) & (Lanes (1.0) >= w); }


    /** The run from here on at the width's held value: render()'s and heldRun()'s. */
    forcedinline HeldRun beginRun() noexcept
    {
        const auto w = (double) parameters.pulseWidth.nextValue();
        updateCorrection();
        return { phase, phaseIncrement, w, correction };
    }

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

inline bool SquareWaveOscillatorCore::HeldRun::takesQuads() const noexcept
{
    return inCycle (next) && widthInRange (width) && increment >= 0.0;
}

inline std::optional<SquareWaveOscillatorCore::HeldRun> SquareWaveOscillatorCore::heldRun() noexcept
{
    if (parameters.pulseWidth.isRamping() || ! inCycle (phase))
        return std::nullopt;

    auto run = beginRun();
    if (! run.takesQuads())
        return std::nullopt;
    return run;
}

} // namespace orbo::dsp

#include "dsp/QuadLaneMathsEnd.h"
