#pragma once

#include "dsp/oscillators/OscillatorCore.h"
#include "dsp/oscillators/PhaseWrap.h"

namespace orbo::dsp
{

/** A band-limited sawtooth by band-limited step correction: around each jump of the naive
    sawtooth 2d - 1 (d = phase + 1/2, wrapped) a precomputed residual, the difference between a
    band-limited step and the ideal step, is subtracted over w samples on each side. w is 4 up to
    fs/8, 2 up to fs/4 and 1 above: the narrow (w = 1) residual integrates an unwindowed sinc
    with its first zeros at the ends (close to the two-sample polynomial step), the wide one a
    windowed sinc with two zeros each side, which rings. The result is scaled by 0.97. */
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

    /** computeSample() for a phase in [0, 1). */
    static forcedinline double sawAt (double phase, double span, const double* table) noexcept;

    /** sawAt() from the phase's half-cycle shift d = wrap (phase + 0.5). */
    static forcedinline double sawFromShifted (double d, double span, const double* table) noexcept;


    /** 4096 entries each: 0 .. 2047 approach the jump (0 up to about +1), 2048 .. 4095 follow it
        (about -1 back up to 0), entry 4095 - i = -entry i. */
    static const double* narrowResidual() noexcept;
    static const double* wideResidual() noexcept;

    static constexpr int residualSize = 4096;
    static constexpr int halfSize = residualSize / 2;
    /** The narrow residual lies this many entries past the wide one, in one array: a lane reads
        either from wideResidual() by an offset. */
    static constexpr int narrowOffset = residualSize;

private:
    /** -table[position] where the correction applies, the position truncated in single
        precision; 0 elsewhere and for a position below 0 or past the table's end. */
    static forcedinline double negatedResidual (const double* table, double position, bool applies) noexcept;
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


forcedinline double SawWaveOscillatorCore::sawAt (double phase, double span, const double* table) noexcept
{
    return sawFromShifted (wrapPhase (phase + 0.5), span, table);
}

forcedinline double SawWaveOscillatorCore::sawFromShifted (double d, double span, const double* table) noexcept
{
    // Within span of the jump: before it (which wins where the two sides overlap) or after it.
    const auto before = d > 1.0 - span;
    const auto applies = before || d < span;

    // Adding no correction is adding 0: 2d - 1 is never -0, so the sum would be 2d - 1 itself.
    auto naive = 2.0 * d - 1.0;
    if (applies)
    {
        const auto fraction = (before ? d - 1.0 : d) / span;
        const auto position = before ? (fraction + 1.0) * (halfSize - 1) : fraction * (halfSize - 1) + halfSize;
        naive = naive + negatedResidual (table, position, applies);
    }

    return naive * 0.97;
}

} // namespace orbo::dsp
