#include "dsp/oscillators/OscillatorFrequencies.h"

#include "dsp/simd/AlsoBuiltFor.h"
#include "dsp/simd/VectorMaths.h"

#include <juce_core/juce_core.h>

#include <algorithm>

namespace orbo::dsp
{

// Built for AVX2 too (four frequencies to a register), chosen at run time.
ORBO_ALSO_BUILT_FOR (ORBO_AVX2)
void OscillatorFrequencies::write (double* frequencies, size_t n) const noexcept
{
    jassert (n <= maximumRun);
    n = std::min (n, maximumRun);

    // The ratios first, in place (an offset of 0 gives exactly 1: the frequency stays as it is),
    // then the sum, the ratio and the limits at once. The settings are copied out, so that the
    // writes cannot touch them and the passes run in vectors.
    const auto* cents = pitch.input;
    const auto centsWidth = pitch.width;
    if (cents != nullptr)
    {
        for (size_t i = 0; i < n; ++i)
            frequencies[i] = (double) (centsWidth * cents[i]) / 1200.0;
        vector_maths::exp2 (frequencies, frequencies, n);
    }
    else
    {
        std::fill (frequencies, frequencies + n, heldRatio);
    }

    const auto start = base, lowest = minimum, highest = maximum;
    const auto* hz = frequency.input;
    const auto hzWidth = frequency.width;
    const auto limited = [lowest, highest] (double f) { return f >= lowest ? std::min (f, highest) : lowest; };
    if (hz != nullptr)
        for (size_t i = 0; i < n; ++i)
            frequencies[i] = limited ((start + (double) (hzWidth * hz[i])) * frequencies[i]);
    else
        for (size_t i = 0; i < n; ++i)
            frequencies[i] = limited (start * frequencies[i]);
}

} // namespace orbo::dsp
