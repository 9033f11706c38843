#include "core/lv2/WholeBeatPosition.h"

#include <algorithm>
#include <cmath>

namespace orbo::lv2
{

double WholeBeatPosition::read (double beatStart, double beatLength, std::optional<double> turnedWithin, double carried) noexcept
{
    // Within the noise of the transport's arithmetic, on the beat (it may start a bar).
    constexpr auto onTheBeat = 1.0e-6;
    constexpr auto earlyTurn = 1.0 / 1920.0 + onTheBeat;

    if (! (carried >= beatStart - 0.25 * beatLength && carried < beatStart + 1.25 * beatLength))
        return beatStart;

    if (std::abs (carried - beatStart) <= onTheBeat)
        return beatStart;

    const auto low = turnedWithin.has_value() ? beatStart - earlyTurn : beatStart;
    const auto high = turnedWithin.has_value() ? beatStart + std::max (0.0, *turnedWithin) + onTheBeat : beatStart + beatLength;
    return std::clamp (carried, low, std::max (low, high));
}

} // namespace orbo::lv2
