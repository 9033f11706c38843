#include "core/lv2/BeatMeanings.h"

#include <cmath>

namespace orbo::lv2
{

BeatMeanings::Meaning BeatMeanings::meaningOf (double beat, std::optional<double> barBeat, double beatsPerBar, std::int64_t bar) noexcept
{
    if (! std::isfinite (beat))
        return Meaning::absent;

    if (beat != std::floor (beat))
        hostCountsTheSong = true;

    if (hostCountsTheSong || ! barBeat.has_value() || ! std::isfinite (*barBeat) || ! (beatsPerBar > 0.0))
        return Meaning::songPosition;

    if (beat >= 0.0 && beat < beatsPerBar && std::floor (*barBeat) == beat)
        return Meaning::wholeBeatInBarFromZero;

    if (beat >= 1.0 && beat <= beatsPerBar && *barBeat == std::floor (*barBeat) && *barBeat >= (double) bar)
        return Meaning::wholeBeatInBarFromOne;

    return Meaning::songPosition;
}

} // namespace orbo::lv2
