#include "core/lv2/BlockParts.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace
{
    using Parts = std::vector<std::pair<std::uint32_t, std::uint32_t>>;

    /** The parts planned, as (start, end). */
    Parts partsOf (const orbo::lv2::BlockParts& parts)
    {
        Parts result;
        for (std::size_t i = 0; i < parts.size(); ++i)
            result.push_back ({ parts[i].start, parts[i].end });
        return result;
    }

    /** Plans a block of `numSamples` with positions at `frames`, in their order. */
    void plan (orbo::lv2::BlockParts& parts, std::uint32_t numSamples, const std::vector<std::int64_t>& frames)
    {
        parts.start (numSamples);
        for (const auto frame : frames)
            parts.addPosition (frame);
    }

    /** The frames from `first` to `last`, counting up or down. */
    std::vector<std::int64_t> framesFrom (std::int64_t first, std::int64_t last)
    {
        std::vector<std::int64_t> frames;
        for (auto frame = first;; frame += first <= last ? 1 : -1)
        {
            frames.push_back (frame);
            if (frame == last)
                return frames;
        }
    }

    /** Parts of one sample on every frame from `first` to `last`. */
    Parts onEveryFrame (std::uint32_t first, std::uint32_t last)
    {
        Parts parts;
        for (auto frame = first; frame <= last; ++frame)
            parts.push_back ({ frame, frame + 1 });
        return parts;
    }
}

// A position inside the block ends a part at its frame, in frame order whatever the order the
// host wrote them in; one at the block's start, before it, after it or at a frame already taken
// opens none.
TEST (BlockParts, APositionInsideTheBlockEndsAPartAtItsFrame)
{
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
        { "every frame, backwards", 512, framesFrom (511, 0), onEveryFrame (0, 511) },
        { "on both sides of a mark's word", 512, { 64, 63, 127, 128 }, { { 0, 63 }, { 63, 64 }, { 64, 127 }, { 127, 128 }, { 128, 512 } } },
    };

    orbo::lv2::BlockParts parts;
    parts.prepare (512);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        plan (parts, c.numSamples, c.frames);
        EXPECT_EQ (partsOf (parts), c.expected);
    }

    // Each block starts afresh: a shorter one forgets the positions of the one before, and so
    // does a longer one after it.
    plan (parts, 512, { 40, 200 });
    plan (parts, 64, {});
    EXPECT_EQ (partsOf (parts), (Parts { { 0, 64 } }));
    plan (parts, 512, { 300 });
    EXPECT_EQ (partsOf (parts), (Parts { { 0, 300 }, { 300, 512 } }));
}

// Each event goes to the part that holds its frame: one before the block to the first, one after
// it to the last.
TEST (BlockParts, AnEventBelongsToThePartThatHoldsItsFrame)
{
    orbo::lv2::BlockParts parts;
    parts.prepare (512);
    plan (parts, 512, { 384, 128 });

    const std::vector<std::pair<std::int64_t, std::size_t>> framesAndParts {
        { -1, 0 }, { 0, 0 }, { 127, 0 }, { 128, 1 }, { 383, 1 }, { 384, 2 }, { 511, 2 }, { 512, 2 }, { 9999, 2 } };

    for (const auto& [frame, part] : framesAndParts)
        EXPECT_EQ (parts.partHolding (frame), part) << "frame " << frame;
}

// Every position inside the block opens a part at its frame, up to one on every sample, and is
// read by that part; one outside the block by none. A block longer than prepared for (the host
// announced less) has room for as many positions again beyond the prepared length, in the host's
// order (those it sent twice make room once); a position left without room is read at the start
// of the next part, late rather than early, or after the last part's start by none. It came after
// every position that opened a later part.
TEST (BlockParts, EveryPositionIsReadAtItsFrameOrLater)
{
    using Reading = std::vector<std::pair<std::int64_t, std::optional<std::size_t>>>;

    struct Case
    {
        const char* name;
        std::uint32_t prepared, numSamples;
        std::vector<std::int64_t> frames;
        Parts expected;
        Reading framesAndParts;
    };

    auto upTo127 = onEveryFrame (0, 126);
    upTo127.push_back ({ 127, 256 });
    auto backwards = onEveryFrame (0, 62);
    backwards.push_back ({ 63, 192 });
    const auto from192 = onEveryFrame (192, 255);
    backwards.insert (backwards.end(), from192.begin(), from192.end());

    const std::vector<Case> cases {
        { "every frame", 64, 64, framesFrom (63, 0), onEveryFrame (0, 63),
          { { -1, std::nullopt }, { 0, 0 }, { 1, 1 }, { 40, 40 }, { 63, 63 }, { 64, std::nullopt }, { 1000, std::nullopt } } },
        { "four times as long, every frame in order", 64, 256, framesFrom (0, 255), upTo127,
          { { 63, 63 }, { 64, 64 }, { 127, 127 }, { 128, std::nullopt }, { 255, std::nullopt }, { 256, std::nullopt } } },
        { "four times as long, every frame backwards", 64, 256, framesFrom (255, 0), backwards,
          { { 62, 62 }, { 63, 63 }, { 64, 64 }, { 191, 64 }, { 192, 64 }, { 193, 65 }, { 255, 127 } } },
        { "longer, positions sent twice make room", 4, 16, { 10, 8, 10, 8, 12, 9, 11, 13 },
          { { 0, 8 }, { 8, 9 }, { 9, 10 }, { 10, 12 }, { 12, 16 } },
          { { 0, 0 }, { 1, 1 }, { 8, 1 }, { 9, 2 }, { 11, 4 }, { 12, 4 }, { 13, std::nullopt } } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        orbo::lv2::BlockParts parts;
        parts.prepare (c.prepared);
        plan (parts, c.numSamples, c.frames);

        EXPECT_EQ (partsOf (parts), c.expected);
        for (const auto& [frame, part] : c.framesAndParts)
            EXPECT_EQ (parts.partReading (frame), part) << "frame " << frame;

        // Where a position has no part of its own, every position read by a later part came
        // before it.
        for (std::size_t i = 0; i < c.frames.size(); ++i)
        {
            const auto reading = parts.partReading (c.frames[i]);
            if (! reading.has_value() || parts[*reading].start == c.frames[i])
                continue;
            for (std::size_t j = i + 1; j < c.frames.size(); ++j)
                EXPECT_FALSE (parts.partReading (c.frames[j]) > reading) << "frame " << c.frames[j] << " after " << c.frames[i];
        }
    }
}
