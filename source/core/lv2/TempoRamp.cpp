/*
 * Counts the parts since the last position, capped at 2, and reports a ramp only when this
 * position and the previous one both changed tempo and the previous one came exactly one part
 * earlier.
 */
#include "core/lv2/TempoRamp.h"

#include <algorithm>
#include <utility>

namespace orbo::lv2
{

void TempoRamp::startPart() noexcept
{
    partsSincePosition = std::min (partsSincePosition + 1, 2);
}

bool TempoRamp::read (std::optional<double> previous, std::optional<double> tempo) noexcept
{
    const auto followsAPosition = std::exchange (partsSincePosition, 0) == 1;
    const auto changed = previous.has_value() && tempo.has_value() && *previous != *tempo;
    const auto ramps = changed && followsAPosition && lastPositionChangedTempo;
    lastPositionChangedTempo = changed;
    return ramps;
}

void TempoRamp::reset() noexcept
{
    partsSincePosition = 0;
    lastPositionChangedTempo = false;
}

} // namespace orbo::lv2
