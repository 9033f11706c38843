#pragma once

#include "dsp/simd/AlsoBuiltFor.h"

#include <cstddef>

namespace orbo::dsp
{

/** An audio oscillator's frequency at each sample of a run:
    f = (base + frequency modulation) x 2^(cents / 1200), limited to minimum .. maximum, where
    the frequency modulation is width x input (Hz) and the pitch offset width x input (cents). */
struct OscillatorFrequencies
{
    /** A modulation's samples and the range a modulation of 1 spans; no samples for none. */
    struct Modulation
    {
        const float* input = nullptr;
        float width = 0.0f;
    };

    double base = 0.0;
    Modulation frequency, pitch;
    /** The ratio for every sample where the pitch has no samples: that of a pitch held over the run. */
    double heldRatio = 1.0;
    double minimum = 0.0, maximum = 0.0;

    /** Writes the frequencies of samples 0 .. n - 1 (n up to maximumRun): the powers of 2 of a
        moving pitch from one vector exp2 over the run, then one pass. A sample whose pitch offset
        is 0 keeps its frequency; one that is not a number is the minimum. Real-time safe. */
    ORBO_DECLARED_ALSO_BUILT_FOR (ORBO_AVX2)
    void write (double* frequencies, size_t n) const noexcept;

    static constexpr size_t maximumRun = 128;
};

} // namespace orbo::dsp
