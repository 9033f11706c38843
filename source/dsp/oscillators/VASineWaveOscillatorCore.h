#pragma once

#include "dsp/simd/AlsoBuiltFor.h"
#include "dsp/oscillators/OscillatorCore.h"

#include <cstddef>

namespace orbo::vintor
{

/** The product's virtual-analog sine: a sine driven into a rational tanh,
    tanh d ~ d (135135 + 17325 d^2 + 378 d^4 + d^6) / (135135 + 62370 d^2 + 3150 d^4 + 28 d^6),
    blended with a slightly early triangle, shifted by a small DC offset and with its negative
    half scaled down, so the waveform is mildly asymmetric like an analog oscillator's.

    The phase runs in double. Each value is computed from its phase alone, eight lanes at a time
    (the value is a float sample): the phase in fixed point (2^-19 of a table step), which gives the
    sine table's index and fraction and the triangle's phase without a conversion; the saturated
    sine from a quadratic in the fraction kept for each step of the table (made from the table's
    float copy and the rational tanh in double), the triangle and the rest in float, within 5e-7 of
    an evaluation all in double. One evaluation gives every value, whether valuesOf() reads steps
    or render() makes them. (The table stays rather than an exact sine: its small, one-sided error
    is part of the sound, and through frequency modulation it adds up in the phase of what the sine
    drives.) */
class VASineWaveOscillatorCore : public dsp::OscillatorCore
{
public:
    double nextSample() noexcept override { return valueOf (step()); }

    /** What a sample's value is computed from: the phase before the step. */
    using Step = double;

    /** The part of a sample that depends on the samples before it: the phase step. */
    forcedinline Step step() noexcept { return advance(); }

    /** The value of one step: valuesOf() for a run of one. */
    double valueOf (Step p) const noexcept { return valueAt (p); }

    /** The waveform at a phase in cycles (whole cycles fold away). */
    double valueAt (double p) const noexcept
    {
        float value;
        valuesOf (&p, &value, 1);
        return value;
    }

    /** The values of n steps, each depending on its step alone, so steps may be evaluated in any
        order and runs of any length give the same values. */
    ORBO_DECLARED_ALSO_BUILT_FOR (ORBO_AVX2)
    void valuesOf (const Step* steps, float* destination, size_t n) const noexcept;

    /** The kernel: n samples. Sample j's frequency is frequencies[j], or the `frequency` set
        before throughout where frequencies is null; the phase steps by that frequency's increment
        (f + offset) x multiplier / fs, and the waveform at the phase before the step goes to
        destination[j]. Each run's increments are computed in lanes, then the phase adds them up
        in order, wrapping as it goes, so every phase is the one that setFrequency() and step()
        per sample give, to the bit; the values follow by groups of eight, their phases never
        leaving the registers. The core is left at its last frequency, as setFrequency() leaves it. Real-time safe: no allocation, no lock. */
    ORBO_DECLARED_ALSO_BUILT_FOR (ORBO_AVX2)
    void render (const double* frequencies, float* destination, size_t n) noexcept;

    static constexpr double dcOffset = -0.01161;
    static constexpr double negativeGain = 0.832789;
    static constexpr double trianglePhaseOffset = -0.0175;
    static constexpr double triangleMix = 0.225;
    static constexpr double drive = 1.15;
    static constexpr double outputGain = 1.2;
    static_assert (trianglePhaseOffset > -1.0 && trianglePhaseOffset <= 0.0, "the triangle's wraps expect an early triangle");

protected:
    /** Steps taken one at a time are gathered into runs of up to this many before their values. */
    static constexpr size_t runLength = 64;
};

} // namespace orbo::vintor
