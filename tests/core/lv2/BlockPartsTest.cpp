#include "core/lv2/BlockParts.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace
{
    /** The parts of a block of `numSamples` with positions at `frames`, as (start, end). */
    std::vector<std::pair<std::uint32_t, std::uint32_t>> partsOf (std::uint32_t numSamples, const std::vector<std::int64_t>& frames)
    {
        orbo::lv2::BlockParts parts;
        parts.prepare (numSamples);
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
    parts.prepare (512);
    parts.start (512);
    parts.addPosition (384);
    parts.addPosition (128);

    const std::vector<std::pair<std::int64_t, std::size_t>> framesAndParts {
        { -1, 0 }, { 0, 0 }, { 127, 0 }, { 128, 1 }, { 383, 1 }, { 384, 2 }, { 511, 2 }, { 512, 2 }, { 9999, 2 } };

    for (const auto& [frame, part] : framesAndParts)
        for (std::size_t index = 0; index < parts.size(); ++index)
            EXPECT_EQ (parts.holds (index, frame), index == part) << "frame " << frame << ", part " << index;
}

// Every position inside the block opens a part at its frame, up to one on every sample (a part
// of 1 sample each). Each position is read by the part that starts at or after its frame: its own,
// or, where the table had no room for it (a block longer than the longest prepared for), the next
// one, late rather than early. A position outside the block is read by no part. A new block starts with one part again.
TEST (BlockParts, EveryPositionIsReadAtItsFrameOrLater)
{
    orbo::lv2::BlockParts parts;
    parts.prepare (64);
    parts.start (64);
    for (std::int64_t frame = 63; frame >= 0; --frame)
        parts.addPosition (frame);

    ASSERT_EQ (parts.size(), 64u);
    for (std::size_t index = 0; index < parts.size(); ++index)
    {
        EXPECT_EQ (parts[index].start, (std::uint32_t) index);
        EXPECT_EQ (parts[index].length(), 1u);

        for (const std::int64_t frame : { (std::int64_t) -1, (std::int64_t) 0, (std::int64_t) index, (std::int64_t) 63, (std::int64_t) 64, (std::int64_t) 1000 })
            EXPECT_EQ (parts.readsPosition (index, frame), frame == (std::int64_t) index) << "frame " << frame << ", part " << index;
    }

    // A block longer than prepared for: the positions beyond the room are read at the next
    // part's start, those after the last part's start by none.
    parts.start (128);
    for (std::int64_t frame = 127; frame > 0; --frame)
        parts.addPosition (frame);

    ASSERT_EQ (parts.size(), 64u);
    EXPECT_EQ (parts[1].start, 65u);
    EXPECT_EQ (parts[63].start, 127u);
    const std::vector<std::pair<std::int64_t, std::optional<std::size_t>>> framesAndParts {
        { 0, 0 }, { 1, 1 }, { 64, 1 }, { 65, 1 }, { 66, 2 }, { 127, 63 }, { 128, std::nullopt }, { -3, std::nullopt } };

    for (const auto& [frame, part] : framesAndParts)
        for (std::size_t index = 0; index < parts.size(); ++index)
            EXPECT_EQ (parts.readsPosition (index, frame), part == index) << "frame " << frame << ", part " << index;

    parts.start (128);
    EXPECT_EQ (parts.size(), 1u);
    EXPECT_EQ (parts[0].end, 128u);
}
