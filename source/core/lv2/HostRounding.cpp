#include "core/lv2/HostRounding.h"

#include <algorithm>
#include <cmath>

namespace orbo::lv2
{

namespace
{
    /** The floats a host's barBeat and tempo come in, beside its double beat and the frames. */
    constexpr double floatSlack = 1.0e-5;
}

double HostRounding::read (double ppq, std::optional<std::int64_t> frame, std::optional<double> tempo, double sampleRate) noexcept
{
    if (! std::isfinite (ppq))
        return ppq;

    grid.read (ppq);

    if (! frame.has_value() || ! tempo.has_value() || ! (*tempo > 0.0) || ! std::isfinite (*tempo) || ! (sampleRate > 0.0))
    {
        forgetPosition();
        return ppq;
    }

    const auto quarterNotesPerFrame = *tempo / 60.0 / sampleRate;
    const auto length = tick();
    auto position = ppq;
    auto continues = false;

    // An exact host's reading stands as it is.
    if (last.has_value() && length > 0.0)
    {
        // The frames moved the transport on at the last reading's tempo, or, where the tempo
        // changed since (a step somewhere among the frames, a ramp), at tempi between the two.
        const auto frames = (double) (*frame - last->frame);
        const auto atLastTempo = last->ppq + frames * last->quarterNotesPerFrame;
        const auto atThisTempo = last->ppq + frames * quarterNotesPerFrame;
        const auto slowest = std::min (atLastTempo, atThisTempo), fastest = std::max (atLastTempo, atThisTempo);
        const auto down = direction() == Direction::down;
        const auto low  = (down ? ppq : ppq - 0.5 * length) - floatSlack;
        const auto high = (down ? ppq + length : ppq + 0.5 * length) + floatSlack;

        // Within a tick of the reading's own, the transport moved on, rounded by the host (further
        // is a locate, or a tempo change that moved it further than a tick).
        continues = fastest >= low - length && slowest <= high + length;

        // It lies where the frames could have moved it within the reading's tick, as near the
        // reading as that lets it (the nearer end of the tick where they moved it just outside):
        // at one tempo, where the frames moved it; where they could have moved it to the reading
        // itself (a step of the tempo), the reading stands as read, and so does one the frames
        // confirm (their arithmetic may put it a hair before the bar line it starts).
        const auto from = std::max (slowest, low), to = std::min (fastest, high);
        const auto placed = from <= to ? std::clamp (ppq, from, to) : std::clamp (atLastTempo, low, high);

        if (continues && std::abs (placed - ppq) > 1.0e-6)
            position = placed;
    }

    // Where the readings show that the frame counts the song from its start at this tempo, its
    // position is the transport's, within the host's tick of every reading. Elsewhere, once two
    // readings at this tempo are in, where all of them put the transport together.
    if (learnFrame (ppq, *frame, quarterNotesPerFrame, continues))
        position = (double) *frame * quarterNotesPerFrame;
    else if (const auto together = whereTheReadingsPutIt (*frame))
        position = *together;

    last = Reading { position, *frame, quarterNotesPerFrame };
    return position;
}

HostRounding::Direction HostRounding::direction() const noexcept
{
    if (shown.has_value())
        return *shown;

    // MusE's grid, the coarsest.
    return tick() == 1.0 / 384.0 ? Direction::down : Direction::nearest;
}

void HostRounding::know (int ticksPerQuarterNote, Direction way) noexcept
{
    toldTick = ticksPerQuarterNote > 0 ? 1.0 / ticksPerQuarterNote : 0.0;
    shown = way;
}

void HostRounding::forgetPosition() noexcept
{
    last.reset();
    spread.reset();
}

void HostRounding::reset() noexcept
{
    forgetPosition();
    grid.reset();
    shown.reset();
    toldTick.reset();
}

/** Widens the spread of the readings at one tempo, and looks where the frame counted from the
    song's start lies in it: a host that rounds down reads up to a tick behind it and never ahead,
    one that rounds to the nearest up to half a tick either side. A frame from elsewhere lies
    beyond the readings by far more than a tick, and shows nothing. Whether the frame may count the
    song: every reading at this tempo lies within its tick of the frame's position, as far as the
    host's way of rounding is known. */
bool HostRounding::learnFrame (double ppq, std::int64_t frame, double quarterNotesPerFrame, bool continues) noexcept
{
    const auto length = tick();

    if (length == 0.0)
        return false;

    if (! continues || ! spread.has_value() || spread->quarterNotesPerFrame != quarterNotesPerFrame)
        spread = Spread { frame, quarterNotesPerFrame, ppq, ppq, 0 };

    const auto reading = ppq - (double) (frame - spread->frame) * quarterNotesPerFrame;
    spread->highest = std::max (spread->highest, reading);
    spread->lowest = std::min (spread->lowest, reading);
    ++spread->readings;

    const auto fromTheStart = (double) spread->frame * quarterNotesPerFrame;
    const auto above = spread->highest - fromTheStart, below = fromTheStart - spread->lowest;
    const auto hair = 0.02 * length;
    const auto fitsDown = above <= hair && below <= length + hair;
    const auto fitsNearest = above <= 0.5 * length + hair && below <= 0.5 * length + hair;

    if (! shown.has_value())
    {
        if (fitsDown && below > 0.55 * length)
            shown = Direction::down;
        else if (fitsNearest && above > 0.05 * length && below > 0.05 * length)
            shown = Direction::nearest;
        else
            return fitsDown || fitsNearest;
    }

    return *shown == Direction::down ? fitsDown : fitsNearest;
}

/** Where every reading at this tempo puts the transport together, at `frame`: for a host that
    rounds to the nearest, the middle of the ticks' overlap (a position moved on stays at the edge
    of the last tick that moved it); for one that rounds down, the highest reading, which is the
    transport's once a reading fell on a tick (a start on a bar line). None before two readings,
    or where they put it nowhere. */
std::optional<double> HostRounding::whereTheReadingsPutIt (std::int64_t frame) const noexcept
{
    // Until the grid has held for a while, the tick (and with it the way of rounding a grid
    // suggests) may be a coarser grid's that a few readings lie on by chance.
    constexpr auto gridHeld = 3;

    if (! spread.has_value() || spread->readings < 2 || (! toldTick.has_value() && grid.positionsSinceTheTickChanged() < gridHeld))
        return {};

    const auto length = tick();
    const auto down = direction() == Direction::down;
    const auto low  = down ? spread->highest : spread->highest - 0.5 * length;
    const auto high = down ? spread->lowest + length : spread->lowest + 0.5 * length;

    if (length == 0.0 || low > high + floatSlack)
        return {};

    return (down ? low : 0.5 * (low + high)) + (double) (frame - spread->frame) * spread->quarterNotesPerFrame;
}

} // namespace orbo::lv2
