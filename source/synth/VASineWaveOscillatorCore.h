#pragma once

#include "dsp/DoublePair.h"
#include "dsp/LookupTables.h"
#include "dsp/OscillatorCore.h"

namespace orbo::vintor
{

/** The product's virtual-analog sine: a sine driven into a rational tanh,
    tanh d ~ d (135135 + 17325 d^2 + 378 d^4 + d^6) / (135135 + 62370 d^2 + 3150 d^4 + 28 d^6),
    blended with a slightly early triangle, shifted by a small DC offset and with its negative
    half scaled down, so the waveform is mildly asymmetric like an analog oscillator's. */
class VASineWaveOscillatorCore : public dsp::OscillatorCore
{
public:
    double nextSample() noexcept override { return valueOf (step()); }

    /** What a sample's value is computed from: the phase before the step. */
    using Step = double;

    /** The part of a sample that depends on the samples before it: the phase step. */
    forcedinline Step step() noexcept { return advance(); }

    /** The waveform at a step's phase; depends on nothing else, so steps may be evaluated in
        any order. */
    forcedinline double valueOf (Step p) const noexcept { return valueAt (p); }

    /** The waveform at a phase in cycles. */
    forcedinline double valueAt (double p) const noexcept { return shape (p); }

    /** The values of n steps, rounded to float: with SSE2 two at a time, each exactly as
        valueOf() gives it. */
    void valuesOf (const Step* steps, float* destination, size_t n) const noexcept;

    static constexpr double dcOffset = -0.01161;
    static constexpr double negativeGain = 0.832789;
    static constexpr double trianglePhaseOffset = -0.0175;
    static constexpr double triangleMix = 0.225;
    static constexpr double drive = 1.15;
    static constexpr double outputGain = 1.2;
    static_assert (trianglePhaseOffset > -1.0 && trianglePhaseOffset <= 0.0, "the triangle's wraps expect an early triangle");

private:
    static void valuesOfSteps (const Step* steps, float* destination, size_t n) noexcept;

    /** The waveform at the phase p, of one value or of a pair of them. */
    template <typename Value>
    forcedinline static Value shape (const Value& p) noexcept
    {
        const auto d = drive * dsp::waves::detail::sineCycle (p);
        const auto d2 = d * d, d4 = d2 * d2, d6 = d4 * d2;
        const auto saturated = d * (135135.0 + 17325.0 * d2 + 378.0 * d4 + d6) / (135135.0 + 62370.0 * d2 + 3150.0 * d4 + 28.0 * d6);

        // For a phase in [0, 1) the first wrap can only meet 0 from below, the others only 1.
        using dsp::wrapBelowZero, dsp::wrapFromOne;
        const auto q = wrapFromOne (wrapFromOne (wrapBelowZero (p + trianglePhaseOffset) + 0.25) + 0.5);
        const auto triangle = 2.0 * (dsp::absolute (2.0 * q - 1.0) - 0.5);

        const auto r = triangle * triangleMix + saturated * (1.0 - triangleMix) + dcOffset;
        return dsp::ifNegative (r, r * negativeGain) * outputGain;
    }
};

} // namespace orbo::vintor
