#include "core/lv2/SongBeatUnit.h"

#include <cmath>

namespace orbo::lv2
{

SongBeatUnit::Count SongBeatUnit::read (const Reading& now, double sampleRate) noexcept
{
    if (learnt != Count::unknown)
        return learnt;

    const auto sound = now.rolling && now.frame.has_value() && now.tempo.has_value() && *now.tempo > 0.0
                       && std::isfinite (*now.tempo) && std::isfinite (now.beat) && sampleRate > 0.0;

    // A quarter-note unit tells nothing: both counts move alike.
    if (! sound || now.beatUnit <= 0 || now.beatUnit == 4)
    {
        anchor.reset();
        return learnt;
    }

    if (! anchor.has_value() || anchor->beatUnit != now.beatUnit || *anchor->tempo != *now.tempo)
    {
        anchor = now;
        return learnt;
    }

    const auto quarterNotes = (double) (*now.frame - *anchor->frame) / sampleRate * *now.tempo / 60.0;
    const auto beatLength = 4.0 / (double) now.beatUnit;

    if (! (quarterNotes > 0.0))
    {
        anchor = now;
        return learnt;
    }

    // A beat on the grid of the coarsest host's ticks may be rounded to it.
    const auto tick = onAHostsGrid (anchor->beat) && onAHostsGrid (now.beat) ? 1.0 / 384.0 : 0.0;

    if (tick > 0.0 && quarterNotes < beatLength)
        return learnt;

    // Two readings rounded a tick apart move by up to a tick more or less.
    const auto ratio = (now.beat - anchor->beat) / quarterNotes;
    const auto tolerance = 1.0e-6 + 2.0 * tick / quarterNotes;

    if (std::abs (ratio - 1.0) <= tolerance)
        learnt = Count::quarterNotes;
    else if (std::abs (ratio - 1.0 / beatLength) <= tolerance / beatLength)
        learnt = Count::beatsOfUnit;
    else
        anchor = now;   // a locate, a change of metre or a count moving by its own steps: compare afresh

    return learnt;
}

bool SongBeatUnit::onAHostsGrid (double beat) noexcept
{
    // Every host's grid (384 to 3,840 ticks a quarter note) in beats of any unit from a half note
    // to a sixteenth lies on 7,680ths of a beat.
    const auto ticks = beat * 7680.0;
    return std::abs (ticks - std::round (ticks)) <= 1.0e-3;
}

void SongBeatUnit::reset() noexcept
{
    anchor.reset();
    learnt = Count::unknown;
}

} // namespace orbo::lv2
