#include "core/lv2/WholeBeatPosition.h"

#include <algorithm>
#include <cmath>

namespace orbo::lv2
{

double WholeBeatPosition::read (double beatStart, double beatLength, std::optional<double> turnedWithin, const Carried& carried,
                                std::optional<std::int64_t> frame, std::optional<double> tempo, double sampleRate) noexcept
{
    // Within the noise of the transport's arithmetic, on the beat (it may start a bar).
    constexpr auto onTheBeat = 1.0e-6;
    constexpr auto earlyTurn = 1.0 / 1920.0 + onTheBeat;

    if (carried.ppq >= beatStart - 0.25 * beatLength && carried.ppq < beatStart + 1.25 * beatLength)
    {
        if (std::abs (carried.ppq - beatStart) <= onTheBeat)
            return beatStart;

        const auto low = turnedWithin.has_value() && carried.ppq >= beatStart - earlyTurn ? beatStart - earlyTurn : beatStart;
        const auto high = turnedWithin.has_value() ? beatStart + std::max (0.0, *turnedWithin) + onTheBeat : beatStart + beatLength;
        return std::clamp (carried.ppq, low, std::max (low, high));
    }

    if (carried.frame.has_value() && frame.has_value() && tempo.has_value())
    {
        const auto located = carried.ppq + ((double) *frame - *carried.frame) / sampleRate * *tempo / 60.0;

        if (located >= beatStart && located < beatStart + beatLength)
            return located;
    }

    return beatStart;
}

} // namespace orbo::lv2
