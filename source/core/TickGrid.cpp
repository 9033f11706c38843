/*
 * Each position read strikes off the grids it misses; tick() then reports the coarsest grid still
 * matched, and steadyFor counts reads that left it unchanged.
 */
#include "core/TickGrid.h"

#include <cmath>

namespace orbo
{

void TickGrid::read (double ppq) noexcept
{
    // NaN and infinities fail this comparison too, so they leave the grid and the count untouched.
    if (! (std::abs (ppq) < 1.0e9))
        return;

    const auto before = tick();

    for (std::size_t i = 0; i < ticksPerQuarterNote.size(); ++i)
    {
        const auto ticks = ppq * ticksPerQuarterNote[i];

        if (std::abs (ticks - std::round (ticks)) > 0.02)
            onGrid[i] = false;
    }

    steadyFor = tick() == before ? steadyFor + 1 : 0;
}

void TickGrid::reset() noexcept
{
    onGrid.fill (true);
    steadyFor = 0;
}

double TickGrid::tick() const noexcept
{
    for (std::size_t i = 0; i < ticksPerQuarterNote.size(); ++i)
        if (onGrid[i])
            return 1.0 / ticksPerQuarterNote[i];

    return 0.0;
}

} // namespace orbo
