#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace orbo::lv2
{

/** Where a block of an LV2 host's `run()` is split so that each `time:Position` takes effect at
    its frame.

    A position at a frame inside the block gives the transport from that sample on (Ardour writes
    one at each tempo or metre marker inside its cycle), so the block is processed in parts that
    end at such frames, in order; each part gets the events of its samples, and the samples before
    a position play the transport carried on. A position at the block's start, before it or after
    it opens no part: the first part reads those before its end, the last those after its start.
    Beyond `maximumPositions` positions inside a block, a position opens no part of its own and is
    read at the start of the part that holds its frame.

    Real-time safe: a fixed table, no allocation. */
class BlockParts
{
public:
    /** The most positions inside one block that open a part of their own. */
    static constexpr std::size_t maximumPositions = 32;

    /** One part: its first sample and the sample after its last, within the block. */
    struct Part
    {
        std::uint32_t start = 0, end = 0;

        std::uint32_t length() const noexcept { return end - start; }
    };

    /** Starts the plan of a block of `numSamples`: one part, the whole block. */
    void start (std::uint32_t numSamples) noexcept;

    /** Takes a time:Position at `frame` (an offset in the block, as the host wrote it). */
    void addPosition (std::int64_t frame) noexcept;

    /** The number of parts, at least 1. */
    std::size_t size() const noexcept { return numEnds; }

    /** The part at `index`, in the block's order. */
    Part operator[] (std::size_t index) const noexcept;

    /** Whether the part at `index` reads an event at `frame` at its start: the part that holds
        the frame, the first for a frame before the block and the last for one after it. Each
        event belongs to one part. */
    bool holds (std::size_t index, std::int64_t frame) const noexcept
    {
        return (index == 0 || frame >= (std::int64_t) ends[index - 1]) && (index + 1 == numEnds || frame < (std::int64_t) ends[index]);
    }

private:
    std::array<std::uint32_t, maximumPositions + 1> ends {};
    std::size_t numEnds = 1;
};

} // namespace orbo::lv2
