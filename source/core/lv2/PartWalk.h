#pragma once

#include "core/lv2/BlockParts.h"

#include <cstddef>
#include <cstdint>

namespace orbo::lv2
{

/** Hands the events of a block (an LV2 host's input sequence, walked once in its order through
    `next`) to the parts `BlockParts` planned for it, part after part: a block costs its parts plus
    its events, however many of each.

    The visitor is told, for each part in turn:
    - `startPart (BlockParts::Part)`: the part begins;
    - `readPosition (event)`: a time:Position read at the part's start, in the host's order;
    - `take (event, BlockParts::Part)`: any other event of the part (MIDI, a parameter), in the
      host's order;
    - `endPart (BlockParts::Part)`: every event of the part is in: process it.
    It tells the walk each event's frame (`std::int64_t frameOf (event)`, as the host wrote it)
    and whether the event is a position (`bool isPosition (event)`).

    The walk moves on to a later part when an event belongs to one. In a sequence in time order,
    as the LV2 atom extension asks, each event goes where `BlockParts` puts it: a position is read
    at the start of `partReading` (none outside the block), any other event goes to `partHolding`
    (the first part for a frame before the block, the last for one after it). An event out of
    order, whose part was processed already, goes to the current part: a position is read at its
    start, any other event is taken by it (a MIDI event then plays at the part's start: its offset
    in the part is negative, and the processor limits offsets to the part). No event is lost or
    handed out twice. A position that found no room for a part of its own comes after the
    positions of every later part (`BlockParts` gives parts in the host's order), so it is such an
    event: read at the start of a later part, late rather than early.

    Real-time safe: allocates nothing. `noexcept` as every step of `run()`: the visitor processes
    the parts, and an exception out of an LV2 host's call ends the program either way. */
template <typename Visitor>
class PartWalk
{
public:
    /** Starts the block's first part; every position of the block is in `parts`. */
    PartWalk (const BlockParts& partsToWalk, Visitor& visitorToTell) noexcept
        : parts (partsToWalk), visitor (visitorToTell), last (parts.size() - 1), part (parts[0])
    {
        visitor.startPart (part);
    }

    /** Hands on the block's next event in the host's order. */
    template <typename Event>
    void next (const Event& event) noexcept
    {
        const auto frame = visitor.frameOf (event);

        if (visitor.isPosition (event))
        {
            if (const auto reading = parts.partReading (frame))
            {
                moveTo (*reading);
                visitor.readPosition (event);
            }

            return;
        }

        // Most events lie in the current part (a host's events come in time order); one before
        // it came out of order and stays in it.
        if (frame >= (std::int64_t) part.end && current != last)
            moveTo (parts.partHolding (frame));

        visitor.take (event, part);
    }

    /** Ends the walk after the last event: every part left is processed. */
    void finish() noexcept
    {
        moveTo (last);
        visitor.endPart (part);
    }

private:
    /** Ends the parts before `target` and starts it; none where it lies before the current one. */
    void moveTo (std::size_t target) noexcept
    {
        while (current < target)
        {
            visitor.endPart (part);
            part = parts[++current];
            visitor.startPart (part);
        }
    }

    const BlockParts& parts;
    Visitor& visitor;
    const std::size_t last;
    std::size_t current = 0;
    BlockParts::Part part;   // the current one
};

} // namespace orbo::lv2
