#pragma once

#include "core/TickGrid.h"

#include <cstdint>
#include <optional>

namespace orbo::lv2
{

/** The position behind an LV2 host's rounded readings.

    Hosts round the position they send to a grid of ticks: MusE rounds its frame down to ticks of
    1/384 quarter note, Ardour to the nearest of 1/1920. A reading only says that the transport
    lies within a tick of it: up to a tick after it, for a host that rounds down, within half a
    tick either side for one that rounds to the nearest. Between two readings at one tempo the
    transport moved by exactly the frames between them at that tempo, so each reading narrows
    where it is; readings in every cycle, whose ticks fall at other points of the frames, pin it
    to a sample within a few of them.

    The grid is the coarsest of the hosts' grids (384, 960, 1,920 or 3,840 ticks a quarter note)
    that every reading so far lies on; a host whose readings lie on none is exact, and its
    readings stand. A reading whose tick holds the position the last one moved on to keeps that
    position (the nearer end of the tick where it lies just outside). Where the tempo changed
    between two readings, the frames moved the transport at tempi between the two (a step
    somewhere among them, a ramp): it lies where they could have moved it within the reading's
    tick, as near the reading as that lets it, so a step leaves the reading as read and the
    transport no further from the host's own position than its rounding lets a reading lie.
    Once the grid is known
    and two readings at one tempo are in, the transport is put where all of them put it together:
    the middle of their ticks' overlap for a host that rounds to the nearest, the highest reading
    for one that rounds down; any other
    (the first, a locate, a tempo change inside the last cycle that moved the transport further
    than a tick) stands as read. Only the frames between readings place the transport, never a frame itself: a
    host's frame need not count from the song's start, and a tempo change before the first reading
    changes nothing.

    Which way a host rounds its readings do not tell, for the same readings fit both ways a
    half tick apart. A host whose frame does count the song from its start at one tempo shows it:
    its readings lie up to a tick behind that frame's position and never ahead where it rounds
    down, up to half a tick either side where it rounds to the nearest; once seen, the host's way
    is kept. While every reading at one tempo lies within its tick of the frame's position (either
    way, until the host has shown its own), that position is the transport's: the frame puts the
    readings right within the host's rounding, never further. Until a host shows its way, MusE's
    grid of 384 is taken as rounded down, every finer one as rounded to the nearest (Ardour's).

    Real-time safe: no allocation. */
class HostRounding
{
public:
    /** How a host rounds its position to its ticks. */
    enum class Direction
    {
        down,      // the transport lies up to a tick after the reading
        nearest    // up to half a tick either side
    };

    /** The position in quarter notes behind a reading `ppq` at `frame`, the host's `tempo` (in
        quarter notes a minute) holding from it until the next reading. */
    double read (double ppq, std::optional<std::int64_t> frame, std::optional<double> tempo, double sampleRate) noexcept;

    /** The length of the host's tick in quarter notes, as its readings so far show it; 0 for a
        host whose readings are exact. */
    double tick() const noexcept { return toldTick.value_or (grid.tick()); }

    /** How the host rounds, as far as its readings have shown it (or the grid suggests). */
    Direction direction() const noexcept;

    /** Takes the host's grid (`ticksPerQuarterNote`, 0 for an exact host) and way of rounding as
        its messages tell them: kept from then on, whatever the readings show. */
    void know (int ticksPerQuarterNote, Direction way) noexcept;

    /** Forgets the last reading (the transport), keeping what the readings showed of the host. */
    void forgetPosition() noexcept;

    /** Forgets everything. */
    void reset() noexcept;

private:
    struct Reading
    {
        double ppq = 0.0;
        std::int64_t frame = 0;
        double quarterNotesPerFrame = 0.0;
    };

    /** The readings since the transport last moved otherwise than by its frames at one tempo:
        each reading less what the frames moved it since the first, the highest and the lowest. */
    struct Spread
    {
        std::int64_t frame = 0;
        double quarterNotesPerFrame = 0.0;
        double highest = 0.0, lowest = 0.0;
        int readings = 0;
    };

    bool learnFrame (double ppq, std::int64_t frame, double quarterNotesPerFrame, bool continues) noexcept;
    std::optional<double> whereTheReadingsPutIt (std::int64_t frame) const noexcept;

    std::optional<Reading> last;
    std::optional<Spread> spread;
    TickGrid grid;
    std::optional<Direction> shown;
    std::optional<double> toldTick;   // the host's tick as its messages tell it
};

} // namespace orbo::lv2
