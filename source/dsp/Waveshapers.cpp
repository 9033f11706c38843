#include "dsp/Waveshapers.h"

#include <array>
#include <cmath>

namespace orbo::dsp::waveshapers
{
namespace
{
    constexpr double a = 0.9098919046698042;
    constexpr double b = 1.0901080953301958;

    double asymmetric (double x)
    {
        return 3.3 * (1.0 / (a * std::exp (-2.0 * x / 3.3) + b) - 1.0 / (b * std::exp (2.0 * x / 3.3) + a));
    }

    /** 32 entries per unit over -32..32, plus two guard entries at the upper limit 3.3 / b. */
    std::array<double, 2050> makeTable()
    {
        std::array<double, 2050> table {};
        for (int k = 0; k < 2048; ++k)
            table[(size_t) k] = asymmetric ((k - 1024) / 32.0);
        table[2048] = table[2049] = 3.3 / b;
        return table;
    }
}

namespace
{
    const std::array<double, 2050>& asymmetricTable() noexcept
    {
        static const auto table = makeTable(); // built once, on first use, thread-safely
        return table;
    }

    float asymmetricFromTable (const std::array<double, 2050>& table, float x) noexcept
    {
        const auto position = 32.0 * (double) x + 1024.0;
        if (! (position >= 0.0)) // also catches NaN
            return (float) table[0];
        if (position >= 2049.0)
            return (float) table[2049];
        const auto index = (size_t) position;
        const auto fraction = position - (double) index;
        return (float) (table[index] + fraction * (table[index + 1] - table[index]));
    }
}

float asymmetricSaturation (float x) noexcept
{
    return asymmetricFromTable (asymmetricTable(), x);
}

void applyAsymmetricSaturation (float* samples, size_t numSamples) noexcept
{
    const auto& table = asymmetricTable();
    for (size_t i = 0; i < numSamples; ++i)
        samples[i] = asymmetricFromTable (table, samples[i]);
}

} // namespace orbo::dsp::waveshapers
