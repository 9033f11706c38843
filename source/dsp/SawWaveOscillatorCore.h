#pragma once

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

    /** 4096 entries each: 0 .. 2047 approach the jump (0 up to about +1), 2048 .. 4095 follow it
        (about -1 back up to 0), entry 4095 - i = -entry i. */
    static const double* narrowResidual() noexcept;
    static const double* wideResidual() noexcept;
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
    constexpr int residualSize = 4096;
    constexpr int halfSize = residualSize / 2;

    const auto d = wrapPhase (phase + 0.5);
    const auto* table = c.table;
    const auto span = c.span;

    // -table[position], truncated in single precision; none below 0 or past the table's end.
    const auto residualAt = [table] (double position)
    {
        if (position >= 0.0)
            if (const auto index = (int) (float) position; index <= residualSize - 1)
                return -table[index];
        return 0.0;
    };

    auto correction = 0.0;
    if (d > 1.0 - span)
        correction = residualAt (((d - 1.0) / span + 1.0) * (halfSize - 1));
    else if (d < span)
        correction = residualAt (d / span * (halfSize - 1) + halfSize);

    return (2.0 * d - 1.0 + correction) * 0.97;
}

} // namespace orbo::dsp
