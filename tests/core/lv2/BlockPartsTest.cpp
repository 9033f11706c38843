#include "core/lv2/BlockParts.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

namespace
{
    /** The parts of a block of `numSamples` with positions at `frames`, as (start, end). */
    std::vector<std::pair<std::uint32_t, std::uint32_t>> partsOf (std::uint32_t numSamples, const std::vector<std::int64_t>& frames)
    {
        orbo::lv2::BlockParts parts;
        parts.start (numSamples);
        for (const auto frame : frames)
            parts.addPosition (frame);

        std::vector<std::pair<std::uint32_t, std::uint32_t>> result;
        for (std::size_t i = 0; i < parts.size(); ++i)
            result.push_back ({ parts[i].start, parts[i].end });
        return result;
    }
}

// A position inside the block ends a part at its frame, in frame order whatever the order the
// host wrote them in; one at the block's start, before it, after it or at a frame already taken
// opens none.
TEST (BlockParts, APositionInsideTheBlockEndsAPartAtItsFrame)
{
    using Parts = std::vector<std::pair<std::uint32_t, std::uint32_t>>;

    struct Case
    {
        const char* name;
        std::uint32_t numSamples;
        std::vector<std::int64_t> frames;
        Parts expected;
    };

    const std::vector<Case> cases {
        { "none", 512, {}, { { 0, 512 } } },
        { "at the start", 512, { 0 }, { { 0, 512 } } },
        { "a marker", 512, { 0, 384 }, { { 0, 384 }, { 384, 512 } } },
        { "out of order and twice", 512, { 300, 100, 300, 200 }, { { 0, 100 }, { 100, 200 }, { 200, 300 }, { 300, 512 } } },
        { "outside the block", 512, { -5, 512, 100000 }, { { 0, 512 } } },
        { "the last sample", 512, { 511 }, { { 0, 511 }, { 511, 512 } } },
        { "a block of 0", 0, { 0, 1 }, { { 0, 0 } } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (partsOf (c.numSamples, c.frames), c.expected);
    }
}

// Each event goes to the part that holds its frame: one before the block to the first, one after
// it to the last.
TEST (BlockParts, AnEventIsReadByThePartThatHoldsItsFrame)
{
    orbo::lv2::BlockParts parts;
    parts.start (512);
    parts.addPosition (384);
    parts.addPosition (128);

    const std::vector<std::pair<std::int64_t, std::size_t>> framesAndParts {
        { -1, 0 }, { 0, 0 }, { 127, 0 }, { 128, 1 }, { 383, 1 }, { 384, 2 }, { 511, 2 }, { 512, 2 }, { 9999, 2 } };

    for (const auto& [frame, part] : framesAndParts)
        for (std::size_t index = 0; index < parts.size(); ++index)
            EXPECT_EQ (parts.holds (index, frame), index == part) << "frame " << frame << ", part " << index;
}

// Beyond the room for parts a position opens none: its frame's part reads it at its start. A
// new block starts with one part again.
TEST (BlockParts, PositionsBeyondTheRoomOpenNoPart)
{
    orbo::lv2::BlockParts parts;
    parts.start (64);
    for (std::int64_t frame = 1; frame < 64; ++frame)
        parts.addPosition (frame);

    ASSERT_EQ (parts.size(), orbo::lv2::BlockParts::maximumPositions + 1);
    EXPECT_EQ (parts[orbo::lv2::BlockParts::maximumPositions].start, (std::uint32_t) orbo::lv2::BlockParts::maximumPositions);
    EXPECT_EQ (parts[orbo::lv2::BlockParts::maximumPositions].end, 64u);
    EXPECT_TRUE (parts.holds (orbo::lv2::BlockParts::maximumPositions, 63));

    parts.start (128);
    EXPECT_EQ (parts.size(), 1u);
    EXPECT_EQ (parts[0].end, 128u);
}
