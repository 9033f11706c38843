#include "dsp/filters/va/FilterMaths.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace orbo::dsp::va
{
namespace
{
    using ShaperTable = std::array<double, 2050>;

    /** t = 32 u + 1024, clamped to the table's ends, interpolated linearly. */
    double lookUp (const ShaperTable& table, double u) noexcept
    {
        const auto t = 32.0 * u + 1024.0;
        if (! (t >= 0.0))
            return table[0];
        if (t >= 2049.0)
            return table[2049];

        const auto i = (size_t) t;
        return table[i] + (t - (double) i) * (table[i + 1] - table[i]);
    }

    ShaperTable makeMoogTable()
    {
        const auto f = [] (double v)
        {
            return 3.3 * (1.0 / (0.7407407407407408 * std::exp (-2.0 * v / 3.3) + 1.2592592592592593)
                          - 1.0 / (1.2592592592592593 * std::exp (2.0 * v / 3.3) + 0.7407407407407408));
        };

        ShaperTable table {};
        for (int i = 0; i < 2048; ++i)
            table[(size_t) i] = f ((i - 1024) / 32.0);
        table[2048] = table[2049] = 2.6205882195675922;
        return table;
    }

    /** Solves 0.15 ln (I + Is) + R I + c = v for the diode current I >= 0 by Newton's method
        (at most four steps) and returns the voltage left after the series resistance. */
    ShaperTable makeKorgTable()
    {
        constexpr double thermal = 0.15000000000000002;
        constexpr double saturationCurrent = 5.09e-9;
        constexpr double resistance = 4077.669902912621;
        constexpr double offset = 2.8643982009575972;
        constexpr double scale = 0.7281553398058253;

        ShaperTable table {};
        for (int i = -1024; i <= 1024; ++i)
        {
            const auto v = (i / 32.0) * scale;
            const auto F = [&] (double I) { return thermal * std::log (I + saturationCurrent) + resistance * I + offset - v; };
            const auto dF = [&] (double I) { return thermal / (I + saturationCurrent) + resistance; };

            auto current = std::max (0.0, (2.9470731334857447e-05 - v) / -29467837.24562478 + 1.0e-12);
            auto previous = 1.0e-12;
            for (int step = 0; step < 4; ++step)
            {
                if (0.001 * current > std::abs (current - previous))
                    break;

                previous = current;
                current = std::max (0.0, current - F (current) / dF (current));
            }

            table[(size_t) (i + 1024)] = (v - resistance * current) / scale;
        }
        table[2049] = table[2048];
        return table;
    }

    // Made when the library loads, never on the audio thread: a table made on first use would be
    // made inside the first block that reads it, behind a guard that may wait.
    const auto moogTable = makeMoogTable();
    const auto korgTable = makeKorgTable();
}

double moogShaper (double u) noexcept
{
    return lookUp (moogTable, u);
}

double korgShaper (double u) noexcept
{
    return lookUp (korgTable, u);
}

} // namespace orbo::dsp::va
