#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace orbo::lv2
{

/** Where a block of an LV2 host's `run()` is split so that each `time:Position` takes effect at
    its frame.

    A position at a frame inside the block gives the transport from that sample on (Ardour writes
    one at each tempo or metre marker inside its cycle; a host may write one on every frame), so
    the block is processed in parts that end at such frames, in order; each part gets the events
    of its samples, and the samples before a position play the transport carried on. A position at
    the block's start opens no part; one before or after the block is no position of it and is
    read by no part.

    Each position costs the same in any order (a host may send them backwards): one below the
    prepared length marks its frame, and the first reading of the plan after it takes the marks in
    order. A block of up to the prepared length thus has a part for every frame with a position,
    up to one on every sample. A host that runs a longer block (it announced less) gets parts
    beyond the prepared length for as many positions again, in the order it sent them (where they
    run out, those sent twice make room, once a block). A position left without room is read at
    the start of the next part, late rather than early (after the last part's start, not in this
    block); it came after every position that got a later part, so a walk in the host's order
    (`PartWalk`) finds it out of order.

    Real-time safe: `start`, `addPosition` and the readings allocate nothing; a reading of a part
    costs the logarithm of the number of parts. */
class BlockParts
{
public:
    /** One part: its first sample and the sample after its last, within the block. */
    struct Part
    {
        std::uint32_t start = 0, end = 0;

        std::uint32_t length() const noexcept { return end - start; }
    };

    /** Makes room for the parts of blocks up to `maximumNumSamples` long. Allocates. */
    void prepare (std::uint32_t maximumNumSamples);

    /** Starts the plan of a block of `numSamples`: one part, the whole block. */
    void start (std::uint32_t numSamples) noexcept;

    /** Takes a time:Position at `frame` (an offset in the block, as the host wrote it). */
    void addPosition (std::int64_t frame) noexcept;

    /** The number of parts, at least 1. */
    std::size_t size() const noexcept
    {
        order();
        return numEnds;
    }

    /** The part at `index`, in the block's order. */
    Part operator[] (std::size_t index) const noexcept
    {
        order();
        return { index == 0 ? 0u : ends[index - 1], ends[index] };
    }

    /** The part that reads a time:Position at `frame` at its start: the first that starts at or
        after the frame; none for a frame outside the block or after the last part's start. */
    std::optional<std::size_t> partReading (std::int64_t frame) const noexcept;

    /** Whether the part at `index` reads a time:Position at `frame` (`partReading`). */
    bool readsPosition (std::size_t index, std::int64_t frame) const noexcept { return partReading (frame) == index; }

    /** The part that any other event at `frame` belongs to: the part that holds the frame, the
        first for a frame before the block and the last for one after it. */
    std::size_t partHolding (std::int64_t frame) const noexcept;

private:
    /** Puts the parts of the positions taken since `start` in the block's order, once. */
    void order() const noexcept
    {
        if (! ordered)
            orderParts();
    }

    void orderParts() const noexcept;

    std::uint32_t prepared = 1, blockLength = 0;
    std::vector<std::uint64_t> marks = std::vector<std::uint64_t> (1, 0u); // a bit for each frame below `prepared`
    std::vector<std::uint32_t> beyond = std::vector<std::uint32_t> (1, 0u); // the frames at or after it, in the host's order
    std::size_t numBeyond = 0;
    bool beyondInOrder = true, beyondCompacted = false;

    // The plan in the block's order (each part's end, the block's last), made at its first reading.
    mutable std::vector<std::uint32_t> ends = std::vector<std::uint32_t> (2, 0u);
    mutable std::size_t numEnds = 1;
    mutable bool ordered = true;
};

} // namespace orbo::lv2
