#pragma once

#include <optional>

namespace orbo::lv2
{

/** Whether an LV2 host's tempo ramps between its positions.

    A host tells the tempo at each position's frame, nothing of how it moves in between. Where the
    tempo changed at a position and at the last one too, and that one came in the part just
    before, the tempo ramps (a host that sends a position with every block through a ramp); a
    single change is a step. */
class TempoRamp
{
public:
    /** Starts a part of a block. */
    void startPart() noexcept;

    /** Takes a position's tempo, `previous` the last position's: whether the tempo ramps. */
    bool read (std::optional<double> previous, std::optional<double> tempo) noexcept;

    /** Forgets the positions. */
    void reset() noexcept;

private:
    int partsSincePosition = 0;
    bool lastPositionChangedTempo = false;
};

} // namespace orbo::lv2
