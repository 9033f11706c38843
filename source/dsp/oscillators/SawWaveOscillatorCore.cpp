#include "dsp/oscillators/SawWaveOscillatorCore.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace orbo::dsp
{
namespace
{
    constexpr int residualSize = SawWaveOscillatorCore::residualSize;
    constexpr int halfSize = SawWaveOscillatorCore::halfSize;
    using Residual = std::array<double, residualSize>;

    double sinc (double x) noexcept
    {
        const auto a = juce::MathConstants<double>::pi * x;
        return x == 0.0 ? 1.0 : std::sin (a) / a;
    }

    /** The residual of a band-limited step whose kernel (an even function of u) spans the
        correction: u = -1 is w samples before the jump, u = 1 w samples after it. The kernel is
        sampled at the table's own points u_i = -1 + 2i / 4095, summed by the trapezoid rule and
        normalised to a step from 0 to 1; entry i is twice that step before the jump. The points
        mirror about the jump, between entries 2047 and 2048, so the second half is the first
        negated in reverse order, and the ends lie just short of +-1. */
    template <typename Kernel>
    Residual makeResidual (Kernel kernel)
    {
        std::array<double, halfSize> samples {};
        for (int i = 0; i < halfSize; ++i)
            samples[(size_t) i] = kernel (-1.0 + 2.0 * i / (residualSize - 1));

        auto half = 0.0; // the kernel's sum up to the jump: half of the whole
        for (const auto x : samples)
            half += x;

        Residual r {};
        auto sum = 0.0;
        for (int i = 0; i < halfSize; ++i)
        {
            r[(size_t) i] = (sum + 0.5 * samples[(size_t) i]) / half;
            sum += samples[(size_t) i];
            r[(size_t) (residualSize - 1 - i)] = -r[(size_t) i];
        }
        return r;
    }
}

namespace
{
    /** Both residuals in one array, the wide one first: a lane of several reads either from one
        base, by its entry offset. */
    const std::array<double, 2 * residualSize>& residuals()
    {
        static const auto both = []
        {
            // A sinc whose zeros fall at every half of the span (every sample at w = 2, every
            // second one at w = 4) under a three-term cosine window close to Blackman's: the step
            // rings below 0 around the sinc's first zero (-0.0290 at entry 1024) before it rises
            // to the jump.
            const auto wide = makeResidual ([] (double u)
            {
                const auto pi = juce::MathConstants<double>::pi;
                return sinc (2.0 * u) * (0.423 + 0.497 * std::cos (pi * u) + 0.080 * std::cos (2.0 * pi * u));
            });
            // The ideal low-pass step cut off one sample each side of the jump: sinc (u) without
            // a window, zero at both ends. Close to the two-sample polynomial step x^2, a little
            // fuller in its middle (0.26 half a sample before the jump, where x^2 gives 0.25).
            const auto narrow = makeResidual ([] (double u) { return sinc (u); });

            std::array<double, 2 * residualSize> tables {};
            std::copy (wide.begin(), wide.end(), tables.begin());
            std::copy (narrow.begin(), narrow.end(), tables.begin() + SawWaveOscillatorCore::narrowOffset);
            return tables;
        }();
        return both;
    }
}

const double* SawWaveOscillatorCore::narrowResidual() noexcept
{
    return residuals().data() + narrowOffset;
}

const double* SawWaveOscillatorCore::wideResidual() noexcept
{
    return residuals().data();
}

namespace detail
{
    // Looked up once here, so that the per-sample code reads a plain pointer.
    const double* const narrowResidualTable = SawWaveOscillatorCore::narrowResidual();
    const double* const wideResidualTable = SawWaveOscillatorCore::wideResidual();
}

} // namespace orbo::dsp
