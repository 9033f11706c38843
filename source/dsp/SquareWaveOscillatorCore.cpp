#include "dsp/SquareWaveOscillatorCore.h"

#include "dsp/AlsoBuiltFor.h"
#include "dsp/DoubleQuad.h"

#include <algorithm>
#include <cmath>
#include <cstring>

// Left open to the end: GCC gives the diagnostic once a function is compiled, past its last line.
#include "dsp/QuadLaneMathsBegin.h"

namespace orbo::dsp
{
namespace
{
    using Quad = DoubleQuad;
    using Lanes = DoubleQuad::Lanes;
    using Indices = DoubleQuad::Indices;

    /** Four consecutive samples are the lanes of a DoubleQuad. */
    constexpr size_t numLanes = 4;

    /** Samples whose settings are computed before their phases step and their pulses are made. */
    constexpr size_t runLength = 32;
    static_assert (runLength % numLanes == 0);

    constexpr int halfSize = SawWaveOscillatorCore::halfSize;

    /** What four samples' steps and pulses take, one sample per lane. With d1 = wrap (p + 1/2) the first
        saw's shifted phase and d2 = wrap (p + shift) the second's (shift = w + 1/2 brought into
        the cycle), the pulse (saw (p) - saw (p + w)) / (2 m) is
        (2 (d1 - d2) + c1 - c2) x 0.97 / (2 m), where c is the saw's negated residual near its
        jump. */
    struct SampleSettings
    {
        Lanes increment;     // (f + offset) x multiplier / fs
        Lanes span;          // the correction's reach in cycles: w |increment|, w = 4, 2 or 1
        Lanes oneMinusSpan;  // where the correction before the jump begins
        Lanes shift;         // w + 1/2 brought into the cycle
        Lanes scale;         // 0.97 / (2 m), m = max (w, 1 - w)
        Indices table;       // the lane's residual: its entries' offset from the wide one
    };

    /** The settings of four samples' frequencies, their widths' left as they were. */
    forcedinline void setFrequencies (SampleSettings& s, const Quad& f, const OscillatorCore& core) noexcept
    {
        const auto shifted = (f + Quad (core.frequencyOffset)) * Quad (core.frequencyMultiplier);
        const auto increment = shifted / Quad (core.sampleRate);

        // Four samples up to fs / 8, two up to fs / 4, else one, with the narrow residual.
        const auto withinQuarter = Quad (core.sampleRate / 4.0) >= shifted;
        const auto width = select (Quad (core.sampleRate / 8.0) >= shifted, Quad (4.0), select (withinQuarter, Quad (2.0), Quad (1.0)));
        const auto span = width * absolute (increment);

        constexpr Indices narrow { SawWaveOscillatorCore::narrowOffset, SawWaveOscillatorCore::narrowOffset,
                                   SawWaveOscillatorCore::narrowOffset, SawWaveOscillatorCore::narrowOffset };
        s.increment = increment.lanes;
        s.span = span.lanes;
        s.oneMinusSpan = (Quad (1.0) - span).lanes;
        s.table = ~__builtin_convertvector (withinQuarter, Indices) & narrow;
    }

    /** The settings of four samples' pulse widths. */
    forcedinline void setWidths (SampleSettings& s, const Quad& w) noexcept
    {
        const auto below = w < Quad (0.5);
        s.shift = select (below, w + Quad (0.5), w - Quad (0.5)).lanes;
        s.scale = (Quad (0.485) / select (below, Quad (1.0) - w, w)).lanes;
    }

    /** wrapPhase() lane by lane: wrapFromOne() for sums within [0, 2), else each lane on its own. */
    template <bool anywhere>
    forcedinline Quad wrapLanes (const Quad& x) noexcept
    {
        if constexpr (anywhere)
            return Quad::of (wrapPhase (x.lanes[0]), wrapPhase (x.lanes[1]), wrapPhase (x.lanes[2]), wrapPhase (x.lanes[3]));
        else
            return wrapFromOne (x);
    }

    /** The negated residual where `applies`, else 0: before the jump (d > 1 - span) entry
        ((d - 1) / span + 1) x 2047, after it d / span x 2047 + 2048, the position truncated in
        single precision. Where the correction applies the position lies within the table. */
    forcedinline Quad negatedResidual (const Quad& d, const DoubleQuad::Mask& applies, const SampleSettings& s,
                                       const double* residuals) noexcept
    {
        const auto before = d > Quad (s.oneMinusSpan);
        const auto fraction = select (before, d - Quad (1.0), d) / Quad (s.span);
        const auto position = select (before, (fraction + Quad (1.0)) * Quad (halfSize - 1), fraction * Quad (halfSize - 1) + Quad (halfSize));
        const auto safe = select (applies, position, Quad (0.0));
        const auto index = __builtin_convertvector (__builtin_convertvector (safe.lanes, DoubleQuad::Floats), Indices) + s.table;
        const auto entries = Quad::of (residuals[index[0]], residuals[index[1]], residuals[index[2]], residuals[index[3]]);
        return select (applies, Quad (-entries.lanes), Quad (0.0));
    }

    /** The lanes' pulses at phases p; for a `square` (width 0.5, shift 0) d2 is p itself. */
    template <bool anywhere, bool square>
    forcedinline Quad pulseAt (const Quad& p, const SampleSettings& s, const double* residuals) noexcept
    {
        const auto d1 = wrapLanes<anywhere> (p + Quad (0.5));
        const auto d2 = square && ! anywhere ? p : wrapLanes<anywhere> (p + Quad (s.shift));
        const auto near1 = (d1 > Quad (s.oneMinusSpan)) | (Quad (s.span) > d1);
        const auto near2 = (d2 > Quad (s.oneMinusSpan)) | (Quad (s.span) > d2);

        const auto difference = d1 - d2;
        auto sum = difference + difference;
        const auto either = near1 | near2;
        if (anyOf (either))
        {
            // Mostly one saw of a lane is near its jump: one lookup per lane serves both saws.
            const auto c = negatedResidual (select (near1, d1, d2), either, s, residuals);
            auto corrections = select (near1, c, Quad (-c.lanes));
            const auto both = near1 & near2;
            if (__builtin_expect (anyOf (both), 0))
                corrections = corrections - negatedResidual (d2, both, s, residuals);
            sum = sum + corrections;
        }
        return sum * Quad (s.scale);
    }

    /** The first `count` lanes into destination. */
    forcedinline void store (const Quad& values, float* destination, size_t count) noexcept
    {
        const auto rounded = values.toFloats();
        std::memcpy (destination, &rounded, count * sizeof (float));
    }

    forcedinline void store (const Quad& values, double* destination, size_t count) noexcept
    {
        std::memcpy (destination, &values.lanes, count * sizeof (double));
    }

    /** `count` samples (up to four) from phase p on: their phases step one after the other, exactly
        as wrapPhase (p + increment) sample by sample, then their pulses are made at once into
        destination, unless it is null. Returns the phase after them. `anywhere` for phases that
        may lie outside the cycle: a block's first, set from outside. */
    template <bool anywhere, bool square, typename Sample>
    forcedinline double quadFrom (double p, const SampleSettings& s, Sample* destination, size_t count,
                                  const double* residuals) noexcept
    {
        const auto p1 = wrapPhase (p + s.increment[0]);
        const auto p2 = wrapPhase (p1 + s.increment[1]);
        const auto p3 = wrapPhase (p2 + s.increment[2]);
        const auto p4 = wrapPhase (p3 + s.increment[3]);
        if (destination != nullptr)
            store (pulseAt<anywhere, square> (Quad::of (p, p1, p2, p3), s, residuals), destination, count);
        const double after[] { p1, p2, p3, p4 };
        return count == numLanes ? p4 : after[count - 1];
    }

    /** The recursion over n samples, four at a time: samples 4q .. 4q + 3 take
        settings[q x stride] (a stride of 0 holds one for all). Every phase after the first lies
        within the cycle, wrapped by the step before it. */
    template <bool square, typename Sample>
    forcedinline void runQuads (double& phase, const SampleSettings* settings, size_t stride, Sample* destination, size_t n,
                                const double* residuals) noexcept
    {
        const auto at = [destination] (size_t j) { return destination != nullptr ? destination + j : nullptr; };
        auto p = phase;
        size_t j = 0;
        if (! (p >= 0.0 && p < 1.0))
        {
            const auto count = std::min (numLanes, n);
            p = quadFrom<true, square> (p, settings[0], at (0), count, residuals);
            j = count;
        }
        for (; j + numLanes <= n; j += numLanes)
            p = quadFrom<false, square> (p, settings[(j / numLanes) * stride], at (j), numLanes, residuals);
        if (j < n)
            p = quadFrom<false, square> (p, settings[(j / numLanes) * stride], at (j), n - j, residuals);
        phase = p;
    }

    template <typename Sample>
    forcedinline void renderCore (SquareWaveOscillatorCore& core, const double* frequencies, Sample* destination, size_t n) noexcept
    {
        if (n == 0)
            return;

        const auto* residuals = SawWaveOscillatorCore::wideResidual();
        auto& width = core.parameters.pulseWidth;
        const auto ramps = width.isRamping();
        // A phase that is not a number (a hostile state) starts again from 0.
        auto phase = std::isnan (core.phase) ? 0.0 : core.phase;

        if (frequencies == nullptr && ! ramps)
        {
            // A held frequency and width: one setting for every sample, no per-sample settings.
            const auto w = (double) width.nextValue();
            SampleSettings settings;
            setFrequencies (settings, Quad (core.frequency), core);
            setWidths (settings, Quad (w));
            if (w == 0.5)
                runQuads<true> (phase, &settings, 0, destination, n, residuals);
            else
                runQuads<false> (phase, &settings, 0, destination, n, residuals);
        }
        else
        {
            // Widths that hold are set once; a ramp's are set per sample.
            SampleSettings settings[runLength / numLanes];
            if (! ramps)
            {
                const auto w = Quad ((double) width.nextValue());
                for (auto& quad : settings)
                    setWidths (quad, w);
            }

            for (size_t start = 0; start < n; start += runLength)
            {
                // The run's frequencies (and widths), four at a time into their settings; the
                // last four are filled up with the last sample's.
                const auto count = std::min (runLength, n - start);
                alignas (32) double f[runLength], w[runLength];
                for (size_t j = 0; j < count; ++j)
                    f[j] = frequencies != nullptr ? frequencies[start + j] : core.frequency;
                for (size_t j = count; j % numLanes != 0; ++j)
                    f[j] = f[count - 1];
                for (size_t q = 0; q * numLanes < count; ++q)
                    setFrequencies (settings[q], Quad::load (f + q * numLanes), core);

                if (ramps)
                {
                    for (size_t j = 0; j < count; ++j)
                        w[j] = (double) width.nextValue();
                    for (size_t j = count; j % numLanes != 0; ++j)
                        w[j] = w[count - 1];
                    for (size_t q = 0; q * numLanes < count; ++q)
                        setWidths (settings[q], Quad::load (w + q * numLanes));
                }

                runQuads<false> (phase, settings, 1, destination != nullptr ? destination + start : nullptr, count, residuals);
            }
            if (frequencies != nullptr)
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
ORBO_ALSO_BUILT_FOR ("arch=x86-64-v4", "avx")
void SquareWaveOscillatorCore::render (const double* frequencies, float* destination, size_t n) noexcept
{
    renderCore (*this, frequencies, destination, n);
}

void SquareWaveOscillatorCore::render (const double* frequencies, double* destination, size_t n) noexcept
{
    renderCore (*this, frequencies, destination, n);
}

} // namespace orbo::dsp
