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
        const auto movedOn = last->ppq + (double) (*frame - last->frame) * last->quarterNotesPerFrame;
        const auto down = direction() == Direction::down;
        const auto low  = (down ? ppq : ppq - 0.5 * length) - floatSlack;
        const auto high = (down ? ppq + length : ppq + 0.5 * length) + floatSlack;

        // Within a tick of the reading's own, the transport moved on, rounded by the host (further
        // is a locate, or a tempo change that moved it further than a tick). A reading the frames
        // confirm stands as read (their arithmetic may put it a hair before the bar line it starts).
        continues = movedOn >= low - length && movedOn <= high + length;

        if (continues && std::abs (movedOn - ppq) > 1.0e-6)
            position = std::clamp (movedOn, low, high);
    }

    // Where the readings show that the frame counts the song from its start at this tempo, its
    // position is the transport's, within the host's tick of every reading.
    if (learnFrame (ppq, *frame, quarterNotesPerFrame, continues))
        position = (double) *frame * quarterNotesPerFrame;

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
        spread = Spread { frame, quarterNotesPerFrame, ppq, ppq };

    const auto reading = ppq - (double) (frame - spread->frame) * quarterNotesPerFrame;
    spread->highest = std::max (spread->highest, reading);
    spread->lowest = std::min (spread->lowest, reading);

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

} // namespace orbo::lv2
