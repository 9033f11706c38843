#include "dsp/oscillators/SquareWaveOscillatorCore.h"

#include "dsp/simd/AlsoBuiltFor.h"
#include "dsp/simd/Lanes.h"
#include "dsp/oscillators/HeldPhaseSteps.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace orbo::dsp
{
namespace
{
    using Quad = simd::Lanes<double, 4>;
    using Indices = simd::Lanes<std::int32_t, 4>;

    /** Four consecutive samples are the lanes of a Quad. */
    constexpr size_t numLanes = 4;

    constexpr int halfSize = SawWaveOscillatorCore::halfSize;

    /** Both residuals (the wide one first, as SawWaveOscillatorCore keeps them) rounded to float:
        a lookup's entries lie in half the cache lines, and the rounding (below 6e-8) is the size
        of the float output's own. */
    const float* floatResiduals() noexcept
    {
        static const auto table = []
        {
            std::array<float, 2 * SawWaveOscillatorCore::residualSize> rounded {};
            const auto* both = SawWaveOscillatorCore::wideResidual();
            for (size_t i = 0; i < rounded.size(); ++i)
                rounded[i] = (float) both[i];
            return rounded;
        }();
        return table.data();
    }

    /** Made at load, before any audio: the kernel reads it without a guard. */
    const float* const floatResidualTable = floatResiduals();

    /** What four samples' steps and pulses take, one sample per lane. With d1 = wrap (p + 1/2) the first
        saw's shifted phase and d2 = wrap (p + shift) the second's (shift = w + 1/2 brought into
        the cycle), the pulse (saw (p) - saw (p + w)) / (2 m) is
        (2 (d1 - d2) + c1 - c2) x 0.97 / (2 m), where c is the saw's negated residual near its
        jump. A frequency's settings and a width's are made apart: the one that holds is made
        once per block, the one that moves four samples at a time, as its samples are reached. */
    struct FrequencySettings
    {
        Quad increment;      // (f + offset) x multiplier / fs
        Quad span;           // the correction's reach in cycles: w |increment|, w = 4, 2 or 1
        Quad oneMinusSpan;   // where the correction before the jump begins
        Indices table;       // the lane's residual: its entries' offset from the wide one
        bool forward = false; // every increment known within [0, 1): a phase in the cycle passes at most 1
    };

    struct WidthSettings
    {
        Quad shift;          // w + 1/2 brought into the cycle
        Quad scale;          // 0.97 / (2 m), m = max (w, 1 - w)
    };

    /** What turns a frequency into its settings: the core's offset, multiplier and rate, read
        once per block. */
    struct FrequencyMapping
    {
        explicit FrequencyMapping (const OscillatorCore& core) noexcept
            : offset (core.frequencyOffset), multiplier (core.frequencyMultiplier), rate (core.sampleRate),
              quarterRate (core.sampleRate / 4.0), eighthRate (core.sampleRate / 8.0)
        {
        }

        /** The settings of four samples' frequencies. */
        forcedinline FrequencySettings operator() (const Quad& f) const noexcept
        {
            const auto shifted = (f + offset) * multiplier;
            const auto increment = shifted / rate;

            // Four samples up to fs / 8, two up to fs / 4, else one, with the narrow residual.
            const auto withinQuarter = quarterRate >= shifted;
            const auto width = select (eighthRate >= shifted, Quad (4.0), select (withinQuarter, Quad (2.0), Quad (1.0)));
            const auto span = width * simd::abs (increment);

            const Indices narrow (SawWaveOscillatorCore::narrowOffset);
            return { increment, span, Quad (1.0) - span, ~simd::convert<std::int32_t> (withinQuarter).bits() & narrow };
        }

        Quad offset, multiplier, rate, quarterRate, eighthRate;
    };

    /** The settings of four samples' pulse widths. */
    forcedinline WidthSettings widthSettings (const Quad& w) noexcept
    {
        const auto below = w < Quad (0.5);
        return { select (below, w + Quad (0.5), w - Quad (0.5)), Quad (0.485) / select (below, Quad (1.0) - w, w) };
    }

    /** wrapPhase() lane by lane: for sums within [0, 2) 1 taken off from 1 on (and 0 added below
        it), else each lane on its own. */
    template <bool anywhere>
    forcedinline Quad wrapLanes (const Quad& x) noexcept
    {
        if constexpr (anywhere)
            return Quad::of (wrapPhase (x[0]), wrapPhase (x[1]), wrapPhase (x[2]), wrapPhase (x[3]));
        else
            return x - select (x >= Quad (1.0), Quad (1.0), Quad (0.0));
    }

    /** The negated residual where `applies`, else 0: before the jump (d > 1 - span) entry
        ((d - 1) / span + 1) x 2047, after it d / span x 2047 + 2048, the position truncated in
        single precision. Where the correction applies the position lies within the table. */
    forcedinline Quad negatedResidual (const Quad& d, const Quad::Mask& applies, const FrequencySettings& s,
                                       const float* residuals) noexcept
    {
        const auto before = d > Quad (s.oneMinusSpan);
        const auto fraction = select (before, d - Quad (1.0), d) / Quad (s.span);
        const auto position = select (before, (fraction + Quad (1.0)) * Quad (halfSize - 1), fraction * Quad (halfSize - 1) + Quad (halfSize));
        const auto safe = select (applies, position, Quad (0.0));
        const auto index = simd::convert<std::int32_t> (simd::convert<float> (safe)) + s.table;
        return select (applies, -simd::convert<double> (simd::gather (residuals, index)), Quad (0.0));
    }

    /** The lanes' pulses at phases p; for a `square` (width 0.5, shift 0) d2 is p itself. */
    template <bool anywhere, bool square>
    forcedinline Quad pulseAt (const Quad& p, const FrequencySettings& s, const WidthSettings& w, const float* residuals) noexcept
    {
        const auto d1 = wrapLanes<anywhere> (p + Quad (0.5));
        const auto d2 = square && ! anywhere ? p : wrapLanes<anywhere> (p + Quad (w.shift));
        const auto near1 = (d1 > Quad (s.oneMinusSpan)) | (Quad (s.span) > d1);
        const auto near2 = (d2 > Quad (s.oneMinusSpan)) | (Quad (s.span) > d2);

        const auto difference = d1 - d2;
        auto sum = difference + difference;
        const auto either = near1 | near2;
        if (anyOf (either))
        {
            // Mostly one saw of a lane is near its jump: one lookup per lane serves both saws.
            const auto c = negatedResidual (select (near1, d1, d2), either, s, residuals);
            auto corrections = select (near1, c, -c);
            const auto both = near1 & near2;
            if (__builtin_expect (anyOf (both), 0))
                corrections = corrections - negatedResidual (d2, both, s, residuals);
            sum = sum + corrections;
        }
        return sum * Quad (w.scale);
    }

    /** The first `count` lanes into destination. */
    forcedinline void store (const Quad& values, float* destination, size_t count) noexcept
    {
        simd::convert<float> (values).storeFirst (destination, count);
    }

    forcedinline void store (const Quad& values, double* destination, size_t count) noexcept
    {
        values.storeFirst (destination, count);
    }

    /** wrapPhase (x) for a step forward by less than a cycle from within it, x within [0, 2):
        only 1 is taken off from 1 on, one test where wrapPhase() makes two (the same bits). */
    forcedinline double stepForward (double x) noexcept
    {
        if (__builtin_expect (x < 1.0, 1))
            return x;
        return x - 1.0;
    }

    /** `count` samples (up to four) from phase p on: their phases step one after the other, exactly
        as wrapPhase (p + increment) sample by sample, then their pulses are made at once into
        destination, unless it is null. Returns the phase after them. `anywhere` for phases that
        may lie outside the cycle: a block's first, set from outside. */
    template <bool anywhere, bool square, typename Sample>
    forcedinline double quadFrom (double p, const FrequencySettings& s, const WidthSettings& w, Sample* destination, size_t count,
                                  const float* residuals) noexcept
    {
        double p1, p2, p3, p4;
        if (! anywhere && s.forward)
        {
            p1 = stepForward (p + s.increment[0]);
            p2 = stepForward (p1 + s.increment[1]);
            p3 = stepForward (p2 + s.increment[2]);
            p4 = stepForward (p3 + s.increment[3]);
        }
        else
        {
            p1 = wrapPhase (p + s.increment[0]);
            p2 = wrapPhase (p1 + s.increment[1]);
            p3 = wrapPhase (p2 + s.increment[2]);
            p4 = wrapPhase (p3 + s.increment[3]);
        }
        if (destination != nullptr)
            store (pulseAt<anywhere, square> (Quad::of (p, p1, p2, p3), s, w, residuals), destination, count);
        const double after[] { p1, p2, p3, p4 };
        return count == numLanes ? p4 : after[count - 1];
    }

    /** Samples j .. j + count - 1 of x (count up to four) as four lanes, the lanes past count
        filled with the last sample's. */
    forcedinline Quad quadAt (const double* x, size_t j, size_t count) noexcept
    {
        if (count == numLanes)
            return Quad::load (x + j);
        double padded[numLanes];
        for (size_t i = 0; i < numLanes; ++i)
            padded[i] = x[j + std::min (i, count - 1)];
        return Quad::load (padded);
    }

    /** A frequency or width that holds over the block: its settings, made once. */
    template <typename Settings>
    struct Held
    {
        forcedinline const Settings& operator() (size_t, size_t) const noexcept { return settings; }
        Settings settings;
    };

    /** A frequency per sample: four samples' settings at a time, as their samples are reached. */
    struct MovingFrequencies
    {
        forcedinline FrequencySettings operator() (size_t j, size_t count) const noexcept
        {
            return settingsOf (quadAt (frequencies, j, count));
        }

        const double* frequencies;
        FrequencyMapping settingsOf;
    };

    /** A width on its ramp: four samples' steps at a time. */
    struct RampingWidth
    {
        forcedinline WidthSettings operator() (size_t, size_t count) const noexcept
        {
            double w[numLanes];
            for (size_t i = 0; i < count; ++i)
                w[i] = (double) width.nextValue();
            return widthSettings (quadAt (w, 0, count));
        }

        SmoothedParameter& width;
    };

    /** The recursion over n samples, four at a time; frequencyOf (j, count) and widthOf (j, count)
        give samples j .. j + count - 1 their settings, in order. Every phase after the first lies
        within the cycle, wrapped by the step before it. */
    template <bool square, typename Frequencies, typename Widths, typename Sample>
    forcedinline void runQuads (double& phase, const Frequencies& frequencyOf, const Widths& widthOf, Sample* destination,
                                size_t n, const float* residuals) noexcept
    {
        const auto at = [destination] (size_t j) { return destination != nullptr ? destination + j : nullptr; };
        auto p = phase;
        size_t j = 0;
        if (! (p >= 0.0 && p < 1.0))
        {
            const auto count = std::min (numLanes, n);
            p = quadFrom<true, square> (p, frequencyOf (0, count), widthOf (0, count), at (0), count, residuals);
            j = count;
        }
        for (; j + numLanes <= n; j += numLanes)
            p = quadFrom<false, square> (p, frequencyOf (j, numLanes), widthOf (j, numLanes), at (j), numLanes, residuals);
        if (j < n)
            p = quadFrom<false, square> (p, frequencyOf (j, n - j), widthOf (j, n - j), at (j), n - j, residuals);
        phase = p;
    }

    /** runQuads() with the width's settings: a ramp's per four samples, else held, at the square's
        own arithmetic for 0.5. */
    template <typename Frequencies, typename Sample>
    forcedinline void runQuads (double& phase, const Frequencies& frequencyOf, SmoothedParameter& width, Sample* destination,
                                size_t n, const float* residuals) noexcept
    {
        if (width.isRamping())
        {
            runQuads<false> (phase, frequencyOf, RampingWidth { width }, destination, n, residuals);
            return;
        }

        const auto w = (double) width.nextValue();
        const Held<WidthSettings> heldWidth { widthSettings (Quad (w)) };
        if (w == 0.5)
            runQuads<true> (phase, frequencyOf, heldWidth, destination, n, residuals);
        else
            runQuads<false> (phase, frequencyOf, heldWidth, destination, n, residuals);
    }

    /** The phase's n steps at a held increment, without pulses: those within a binade at once,
        the others one by one. */
    forcedinline void skipSteps (double& phase, const FrequencySettings& s, size_t n) noexcept
    {
        const auto increment = s.increment[0];
        auto p = phase;
        size_t j = 0;
        if (! s.forward)
        {
            for (; j < n; ++j)
                p = wrapPhase (p + increment);
        }
        else if (! (p >= 0.0 && p < 1.0))
        {
            p = wrapPhase (p + increment);
            ++j;
        }

        // The binades below `many` hold fewer than 16 steps each: they are stepped one by one, four
        // at a time while four remain.
        const auto many = std::exp2 (std::ceil (std::log2 (16.0 * increment)));
        HeldPhaseSteps closedForm;
        while (j < n)
        {
            if (p >= many)
            {
                closedForm.prepare (p, increment);
                j += closedForm.advanceWithin (p, n - j);
            }
            do
            {
                if (j + numLanes <= n)
                {
                    p = stepForward (p + increment);
                    p = stepForward (p + increment);
                    p = stepForward (p + increment);
                    p = stepForward (p + increment);
                    j += numLanes;
                }
                else if (j < n)
                {
                    p = stepForward (p + increment);
                    ++j;
                }
            } while (j < n && ! (p >= many));
        }
        phase = p;
    }

    template <typename Sample>
    forcedinline void renderCore (SquareWaveOscillatorCore& core, const double* frequencies, Sample* destination, size_t n) noexcept
    {
        if (n == 0)
            return;

        const auto* residuals = floatResidualTable;
        auto& width = core.parameters.pulseWidth;
        // A phase that is not a number (a hostile state) starts again from 0.
        auto phase = std::isnan (core.phase) ? 0.0 : core.phase;

        // What holds over the block is made once; what moves, four samples at a time.
        if (frequencies == nullptr)
        {
            // A held increment is tested once for stepping forward by less than a cycle.
            Held<FrequencySettings> held { FrequencyMapping (core) (Quad (core.frequency)) };
            held.settings.forward = allOf ((Quad (held.settings.increment) >= Quad (0.0)) & (Quad (1.0) > Quad (held.settings.increment)));
            if (destination == nullptr)
            {
                // Samples not needed: only the phase and the width step.
                skipSteps (phase, held.settings, n);
                width.advance (n);
            }
            else
            {
                runQuads (phase, held, width, destination, n, residuals);
            }
        }
        else
        {
            runQuads (phase, MovingFrequencies { frequencies, FrequencyMapping (core) }, width, destination, n, residuals);
            core.setFrequency (frequencies[n - 1]);
        }
        core.phase = phase;
    }
}

double SquareWaveOscillatorCore::nextSample() noexcept
{
    double value = 0.0;
    render (nullptr, &value, 1);
    return value;
}

// Where the processor has AVX, a copy compiled for it holds the four lanes in one register. Its
// operations round exactly as the SSE2 ones do.
ORBO_ALSO_BUILT_FOR (ORBO_AVX512, ORBO_AVX)
void SquareWaveOscillatorCore::render (const double* frequencies, float* destination, size_t n) noexcept
{
    renderCore (*this, frequencies, destination, n);
}

void SquareWaveOscillatorCore::render (const double* frequencies, double* destination, size_t n) noexcept
{
    renderCore (*this, frequencies, destination, n);
}

} // namespace orbo::dsp
