#include "dsp/SawWaveOscillatorCore.h"

#include <juce_core/juce_core.h>

#include <array>
#include <cmath>
#include <vector>

namespace orbo::dsp
{
namespace
{
    constexpr int residualSize = SawWaveOscillatorCore::residualSize;
    constexpr int halfSize = SawWaveOscillatorCore::halfSize;
    using Residual = std::array<double, residualSize>;

    /** Builds a residual from the first half of a band-limited step that rises from 0 at
        y = -1 to 1/2 at the jump (y = 0): entry i = 2 stepUp (i / 2047 - 1); the second half
        mirrors the first with the opposite sign. */
    template <typename StepUp>
    Residual makeResidual (StepUp stepUp)
    {
        Residual r {};
        for (int i = 0; i < halfSize; ++i)
        {
            const auto x = (double) i / (halfSize - 1);
            r[(size_t) i] = 2.0 * stepUp (x - 1.0);
            r[(size_t) (residualSize - 1 - i)] = -r[(size_t) i];
        }
        return r;
    }

    /** The integral of sinc (2u) x Blackman (u) over -1..x, normalised to 0..1/2 at x = 0. */
    Residual makeWideResidual()
    {
        constexpr int steps = 64 * halfSize;
        const auto kernel = [] (double u)
        {
            const auto window = 0.42 + 0.5 * std::cos (juce::MathConstants<double>::pi * u)
                              + 0.08 * std::cos (2.0 * juce::MathConstants<double>::pi * u);
            const auto a = 2.0 * juce::MathConstants<double>::pi * u;
            return (u == 0.0 ? 1.0 : std::sin (a) / a) * window;
        };

        // cumulative trapezoid integral on a fine grid from -1 to 0
        std::vector<double> integral ((size_t) steps + 1, 0.0);
        const auto h = 1.0 / steps;
        for (int k = 1; k <= steps; ++k)
            integral[(size_t) k] = integral[(size_t) k - 1] + 0.5 * h * (kernel (-1.0 + (k - 1) * h) + kernel (-1.0 + k * h));

        const auto half = integral.back();
        return makeResidual ([&] (double x)
        {
            const auto position = (x + 1.0) * steps;
            const auto k = std::min ((size_t) position, (size_t) steps - 1);
            const auto f = position - (double) k;
            return 0.5 * (integral[k] + f * (integral[k + 1] - integral[k])) / half;
        });
    }
}

const double* SawWaveOscillatorCore::narrowResidual() noexcept
{
    // The two-sample polynomial step: over the last sample before the jump the residual rises
    // as x^2, x the fraction of that sample already passed.
    static const Residual table = makeResidual ([] (double x) { return 0.5 * (x + 1.0) * (x + 1.0); });
    return table.data();
}

const double* SawWaveOscillatorCore::wideResidual() noexcept
{
    static const Residual table = makeWideResidual();
    return table.data();
}

namespace detail
{
    // Looked up once here, so that the per-sample code reads a plain pointer.
    const double* const narrowResidualTable = SawWaveOscillatorCore::narrowResidual();
    const double* const wideResidualTable = SawWaveOscillatorCore::wideResidual();
}

} // namespace orbo::dsp
