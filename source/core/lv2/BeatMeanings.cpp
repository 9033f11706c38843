/*
 * Sorts each position's `time:beat` into the song's position, a whole beat in the bar counted from
 * 0 or from 1, or impossible, and learns the host's way as positions arrive. A beat with a
 * fraction fixes the song's-position way at once. A whole-beat way is fixed only when a position
 * fits it at bar 1 or later; from then on a position that fails that way's test is impossible.
 */
#include "core/lv2/BeatMeanings.h"

#include <cmath>

namespace orbo::lv2
{

BeatMeanings::Meaning BeatMeanings::meaningOf (double beat, std::optional<double> barBeat, double beatsPerBar, std::int64_t bar) noexcept
{
    // A beat that is not finite counts as absent, unless a whole-beat way is already fixed, where
    // it is impossible.
    if (! std::isfinite (beat))
        return hostsWay == Meaning::absent || hostsWay == Meaning::songPosition ? Meaning::absent : Meaning::impossible;

    if (hostsWay == Meaning::absent && beat != std::floor (beat))
        hostsWay = Meaning::songPosition;

    if (hostsWay == Meaning::songPosition)
        return Meaning::songPosition;

    const auto fits = barBeat.has_value() && std::isfinite (*barBeat) && beatsPerBar > 0.0;

    if (hostsWay == Meaning::wholeBeatInBarFromZero)
        return fits && isCarlas (beat, *barBeat, beatsPerBar) ? hostsWay : Meaning::impossible;

    if (hostsWay == Meaning::wholeBeatInBarFromOne)
        return fits && isQtractors (beat, *barBeat, beatsPerBar, bar) ? hostsWay : Meaning::impossible;

    // Without a finite `barBeat` and a metre, neither whole-beat test can apply.
    if (! fits)
        return Meaning::songPosition;

    // Past the first bar the song's beat lies past the bar's beats: the host's way shows.
    if (isCarlas (beat, *barBeat, beatsPerBar))
    {
        // At bar 0 both readings coincide, so the fit is returned without fixing the host's way.
        if (bar >= 1)
            hostsWay = Meaning::wholeBeatInBarFromZero;

        return Meaning::wholeBeatInBarFromZero;
    }

    if (isQtractors (beat, *barBeat, beatsPerBar, bar))
    {
        if (bar >= 1)
            hostsWay = Meaning::wholeBeatInBarFromOne;

        return Meaning::wholeBeatInBarFromOne;
    }

    return Meaning::songPosition;
}

bool BeatMeanings::isCarlas (double beat, double barBeat, double beatsPerBar) noexcept
{
    return beat == std::floor (beat) && beat >= 0.0 && beat < beatsPerBar && std::floor (barBeat) == beat;
}

bool BeatMeanings::isQtractors (double beat, double barBeat, double beatsPerBar, std::int64_t bar) noexcept
{
    // For example, in 4/4 bar 1, beat 1 and `barBeat` 4 fit; the 1e15 bound turns away huge
    // `barBeat` values.
    return beat == std::floor (beat) && beat >= 1.0 && beat <= beatsPerBar && barBeat == std::floor (barBeat)
        && barBeat >= (double) bar && barBeat < 1.0e15;
}

} // namespace orbo::lv2
