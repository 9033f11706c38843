#pragma once

#include <cstddef>
#include <cstdint>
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

    A block of N samples has at most N parts: the table is sized for the longest block the host
    announced (`prepare`). A host that runs a longer block may leave a position no room: it is
    read at the start of the next part, late rather than early (after the last part's start, not
    in this block).

    Real-time safe: `start`, `addPosition` and the readings allocate nothing. */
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
    std::size_t size() const noexcept { return numEnds; }

    /** The part at `index`, in the block's order. */
    Part operator[] (std::size_t index) const noexcept;

    /** Whether the part at `index` reads a time:Position at `frame` at its start: the first part
        that starts at or after the frame, for a frame inside the block. */
    bool readsPosition (std::size_t index, std::int64_t frame) const noexcept
    {
        const auto start = index == 0 ? (std::int64_t) 0 : (std::int64_t) ends[index - 1];
        const auto startBefore = index == 0 ? (std::int64_t) -1 : index == 1 ? (std::int64_t) 0 : (std::int64_t) ends[index - 2];
        return frame >= 0 && frame < (std::int64_t) ends[numEnds - 1] && frame <= start && frame > startBefore;
    }

    /** Whether the part at `index` reads any other event at `frame`: the part that holds the
        frame, the first for a frame before the block and the last for one after it. Each event
        belongs to one part. */
    bool holds (std::size_t index, std::int64_t frame) const noexcept
    {
        return (index == 0 || frame >= (std::int64_t) ends[index - 1]) && (index + 1 == numEnds || frame < (std::int64_t) ends[index]);
    }

private:
    std::vector<std::uint32_t> ends = std::vector<std::uint32_t> (1, 0u);
    std::size_t numEnds = 1;
};

} // namespace orbo::lv2
