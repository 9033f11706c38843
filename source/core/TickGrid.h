#pragma once

#include <array>

namespace orbo
{

/** The grid of ticks a host rounds its musical positions to, as far as they show it.

    Hosts keep their positions in ticks: MusE 384 a quarter note, Qtractor 960, Ardour 1,920,
    others 3,840. The grid is the coarsest of these that every position so far lies on; a host
    whose positions lie on none is exact (positions from a tempo map in floating point, or ones
    whose rounding was resolved already). Positions pass through the float a host may write them
    in: within a fiftieth of a tick counts as on it.

    Real-time safe: no allocation. */
class TickGrid
{
public:
    /** Takes a position in quarter notes. */
    void read (double ppq) noexcept;

    /** The grid's tick in quarter notes; 0 where the positions are exact. */
    double tick() const noexcept;

    /** How many positions in a row have kept the tick where it is: a few positions on a fine grid
        may lie on a coarser one by chance. */
    int positionsSinceTheTickChanged() const noexcept { return steadyFor; }

    /** Forgets the positions. */
    void reset() noexcept;

private:
    static constexpr std::array<int, 4> ticksPerQuarterNote { 384, 960, 1920, 3840 };

    std::array<bool, ticksPerQuarterNote.size()> onGrid { true, true, true, true };
    int steadyFor = 0;
};

} // namespace orbo
