#pragma once

#include "dsp/DoublePair.h"
#include "dsp/OscillatorCore.h"

namespace orbo::dsp
{

/** A band-limited sawtooth by band-limited step correction: around each jump of the naive
    sawtooth 2d - 1 (d = phase + 1/2, wrapped) a precomputed residual, the difference between a
    band-limited step and the ideal step, is subtracted over w samples on each side. w is 4 up to
    fs/8, 2 up to fs/4 and 1 above: the narrow (w = 1) residual is the two-sample polynomial
    step, the wide one integrates a Blackman-windowed sinc. The result is scaled by 0.97. */
class SawWaveOscillatorCore : public OscillatorCore
{
public:
    double nextSample() noexcept override
    {
        const auto p = advance();
        return computeSample (p, sampleRate, (frequency + frequencyOffset) * frequencyMultiplier);
    }

    /** The band-limited sawtooth at a phase (the phase before the step). */
    static double computeSample (double phase, double sampleRate, double frequency) noexcept;

    /** What the correction depends on besides the phase: its width w in samples, its table and
        the span w |f / fs| in cycles. Fixed for a frequency, so a caller may keep it. */
    struct Correction
    {
        double width = 4.0;
        const double* table = nullptr;
        double span = 0.0;
    };

    static Correction correctionFor (double sampleRate, double frequency) noexcept;
    /** The same, given the frequency in cycles per sample, f / fs, already divided. */
    static Correction correctionFor (double sampleRate, double frequency, double cyclesPerSample) noexcept;
    static forcedinline double computeSample (double phase, const Correction& correction) noexcept;

    /** computeSample() for one phase (Lanes = double, one table) or for two (DoublePair, a
        TablePair, phases in [0, 1]): the same operations in the same order. */
    template <typename Lanes, typename Tables>
    static forcedinline Lanes sawAt (Lanes phase, Lanes span, const Tables& tables) noexcept;

   #if defined (__SSE2__)
    /** The residual tables of two lanes. */
    struct TablePair
    {
        const double* first;
        const double* second;
    };
   #endif

    /** 4096 entries each: 0 .. 2047 approach the jump (0 up to about +1), 2048 .. 4095 follow it
        (about -1 back up to 0), entry 4095 - i = -entry i. */
    static const double* narrowResidual() noexcept;
    static const double* wideResidual() noexcept;

    static constexpr int residualSize = 4096;
    static constexpr int halfSize = residualSize / 2;

private:
    /** -table[position] where the correction applies, the position truncated in single
        precision; 0 elsewhere and for a position below 0 or past the table's end. */
    static forcedinline double negatedResidual (const double* table, double position, bool applies) noexcept;
   #if defined (__SSE2__)
    static forcedinline DoublePair negatedResidual (const TablePair& tables, DoublePair position, DoublePair applies) noexcept;
   #endif
};

namespace detail
{
    extern const double* const narrowResidualTable;
    extern const double* const wideResidualTable;
}

inline SawWaveOscillatorCore::Correction SawWaveOscillatorCore::correctionFor (double sampleRate, double frequency) noexcept
{
    return correctionFor (sampleRate, frequency, frequency / sampleRate);
}

inline SawWaveOscillatorCore::Correction SawWaveOscillatorCore::correctionFor (double sampleRate, double frequency,
                                                                               double cyclesPerSample) noexcept
{
    const auto width = frequency <= sampleRate / 8.0 ? 4.0 : (frequency <= sampleRate / 4.0 ? 2.0 : 1.0);
    const auto* table = width == 1.0 ? detail::narrowResidualTable : detail::wideResidualTable;
    return { width, table, width * std::abs (cyclesPerSample) };
}

inline double SawWaveOscillatorCore::computeSample (double phase, double sampleRate, double frequency) noexcept
{
    return computeSample (phase, correctionFor (sampleRate, frequency));
}

forcedinline double SawWaveOscillatorCore::computeSample (double phase, const Correction& c) noexcept
{
    return sawAt (phase, c.span, c.table);
}

forcedinline double SawWaveOscillatorCore::negatedResidual (const double* table, double position, bool applies) noexcept
{
    if (applies && position >= 0.0)
        if (const auto index = (int) (float) position; index <= residualSize - 1)
            return -table[index];
    return 0.0;
}

#if defined (__SSE2__)
forcedinline DoublePair SawWaveOscillatorCore::negatedResidual (const TablePair& tables, DoublePair position, DoublePair applies) noexcept
{
    // Truncated in single precision as one lane would be. Where the correction applies the
    // position lies below 4095.5 (its fraction of the span is below 1), so only a position below
    // 0 can fall outside the table; a lane that is masked out reads entry 0.
    const auto valid = applies & (position >= DoublePair (0.0));
    const auto index = _mm_and_si128 (_mm_cvttps_epi32 (_mm_cvtpd_ps (position.lanes)),
                                      _mm_shuffle_epi32 (_mm_castpd_si128 (valid.lanes), _MM_SHUFFLE (2, 0, 2, 0)));
    const auto first = (uint32_t) _mm_cvtsi128_si32 (index), second = (uint32_t) _mm_cvtsi128_si32 (_mm_srli_si128 (index, 4));
    const auto entries = _mm_loadh_pd (_mm_load_sd (tables.first + first), tables.second + second);
    return { _mm_and_pd (_mm_xor_pd (entries, _mm_set1_pd (-0.0)), valid.lanes) };
}
#endif

template <typename Lanes, typename Tables>
forcedinline Lanes SawWaveOscillatorCore::sawAt (Lanes phase, Lanes span, const Tables& tables) noexcept
{
    const auto d = wrapWithinOneCycle (phase + Lanes (0.5));

    // Within span of the jump: before it (which wins where the two sides overlap) or after it.
    const auto before = d > Lanes (1.0) - span;
    const auto applies = before | (d < span);

    // Adding no correction is adding 0: 2d - 1 is never -0, so the sum would be 2d - 1 itself.
    auto naive = Lanes (2.0) * d - Lanes (1.0);
    if (anyOf (applies))
    {
        const auto fraction = select (before, d - Lanes (1.0), d) / span;
        const auto position = select (before, (fraction + Lanes (1.0)) * Lanes (halfSize - 1),
                                      fraction * Lanes (halfSize - 1) + Lanes (halfSize));
        naive = naive + negatedResidual (tables, position, applies);
    }

    return naive * Lanes (0.97);
}

} // namespace orbo::dsp
