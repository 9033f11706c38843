#include "step_sequencer/TransportContinuity.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

namespace orbo::step_sequencer::test
{

// Positions without a tempo move at the tempo of their advance over the last block; a start plays
// at the tempo the host last gave, or the caller's; a loop, a locate or a standstill is a jump and
// keeps the tempo; with a tempo, up to a block further than the block carried continues. Blocks of 512 samples at 48 kHz; the caller starts at 97 BPM.
TEST (TransportContinuity, PositionsWithoutATempoMoveAtTheTempoOfTheirAdvance)
{
    using Movement = TransportContinuity::Movement;
    constexpr double rate = 48000.0;
    constexpr int block = 512;
    const auto blocksAt = [] (double bpm, double blocks) { return blocks * block / rate * bpm / 60.0; };

    struct Block
    {
        double position;
        std::optional<double> bpm;
        bool afterStop = false;
    };
    struct Case
    {
        const char* name;
        std::vector<Block> blocks;
        Movement movement;   // of the last block
        double bpm;
    };
    const auto a = blocksAt (140.0, 1.0);
    const Case cases[] = {
        { "a start the host never gave a tempo for", { { 8.0, {} } }, Movement::started, 97.0 },
        { "a start after the host gave one", { { 0.0, 150.0 }, { 8.0, {}, true } }, Movement::started, 150.0 },
        { "the first advance", { { 8.0, {} }, { 8.0 + a, {} } }, Movement::continued, 140.0 },
        { "a tempo step", { { 0.0, {} }, { a, {} }, { 2.0 * a, {} }, { 2.0 * a + blocksAt (90.0, 1.0), {} } }, Movement::continued, 90.0 },
        { "the tempo doubled", { { 0.0, {} }, { a, {} }, { 2.0 * a, {} }, { 4.0 * a, {} } }, Movement::continued, 280.0 },
        { "a locate a bar ahead", { { 0.0, {} }, { a, {} }, { a + 4.0, {} } }, Movement::jumped, 140.0 },
        { "a locate five blocks ahead", { { 0.0, {} }, { a, {} }, { 2.0 * a, {} }, { 7.0 * a, {} } }, Movement::jumped, 140.0 },
        { "a loop back", { { 4.0 - 2.0 * a, {} }, { 4.0 - a, {} }, { 0.0, {} } }, Movement::jumped, 140.0 },
        { "standing still", { { 0.0, {} }, { a, {} }, { a, {} } }, Movement::jumped, 140.0 },
        { "a first advance faster than 1000 BPM", { { 0.0, {} }, { blocksAt (1001.0, 1.0), {} } }, Movement::jumped, 97.0 },
        { "a first advance slower than 1 BPM", { { 0.0, {} }, { blocksAt (0.99, 1.0), {} } }, Movement::jumped, 97.0 },
        { "positions with their tempo", { { 0.0, {} }, { a, 140.0 }, { 2.0 * a, 140.0 } }, Movement::continued, 140.0 },
        { "a locate with the tempo", { { 0.0, 140.0 }, { a + 0.1, 140.0 } }, Movement::jumped, 140.0 },
        // A host putting its own position right (a rounding resolved late, a transport that ran a
        // cycle further than it played): what it passed plays late rather than not at all.
        { "up to a block further with the tempo", { { 0.0, 140.0 }, { 2.0 * a, 140.0 } }, Movement::continued, 140.0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        TransportContinuity continuity (1.0 / 60.0, 1000.0 / 60.0);
        std::optional<TransportContinuity::Block> last;

        for (const auto& b : c.blocks)
        {
            if (b.afterStop)
                continuity.restart();

            const auto beatsPerSecond = b.bpm.has_value() ? std::optional<double> (*b.bpm / 60.0) : std::nullopt;
            last = continuity.follow (b.position, beatsPerSecond, 97.0 / 60.0, rate, block);
        }

        EXPECT_EQ (last->movement, c.movement);
        EXPECT_NEAR (last->beatsPerSecond * 60.0, c.bpm, 1.0e-9);
        EXPECT_NEAR (last->start, c.blocks.back().position, 1.0e-12);
    }
}

// A host that tells only that it plays on and its time (an LV2 host between positions that gave no
// tempo) carries the transport on at the tempo last played, by the time the host moved: at
// varispeed its time moves faster or slower than the samples, and the transport with it, from the
// block after the start on; where the host's time stands, so does the transport. Without the
// host's time it moves by the samples. Blocks of 512 at 48 kHz, starting at 120 BPM.
TEST (TransportContinuity, CarryingOnMovesByTheHostsTime)
{
    constexpr double rate = 48000.0;
    constexpr int block = 512;

    for (const auto speed : { 1.0, 4.0, 0.5 })
    {
        SCOPED_TRACE (testing::Message() << "speed " << speed);
        TransportContinuity continuity (1.0 / 60.0, 1000.0 / 60.0);
        auto hostSample = 0.0;
        continuity.follow (0.0, std::nullopt, 2.0, rate, block, hostSample);

        for (auto i = 1; i <= 6; ++i)
        {
            hostSample += speed * block;
            const auto carried = continuity.carriedOn (hostSample);
            ASSERT_TRUE (carried.has_value());
            EXPECT_NEAR (*carried, hostSample / rate * 2.0, 1.0e-12) << "block " << i;

            const auto followed = continuity.follow (*carried, std::nullopt, 2.0, rate, block, hostSample);
            EXPECT_EQ (followed.movement, TransportContinuity::Movement::continued);
            EXPECT_NEAR (followed.beatsPerSecond, 2.0 * speed, 1.0e-9);
        }

        const auto standing = continuity.carriedOn (hostSample);
        EXPECT_NEAR (standing.value_or (-1.0), hostSample / rate * 2.0, 1.0e-12);
        EXPECT_NEAR (continuity.carriedOn().value_or (-1.0), (hostSample + block * speed) / rate * 2.0, 1.0e-12);
    }
}

// A ramp too slow to move the tempo by a millionth from one block to the next (90 to 170 BPM over
// 30 s in blocks of a sample) still leaves the tempo the count started at: every block starts
// where the host puts it, within a hundredth of a sample, for 4 s either way.
TEST (TransportContinuity, ASlowRampInBlocksOfASampleStartsEachBlockOnTheHostsPosition)
{
    constexpr double rate = 48000.0;

    for (const auto& [from, to] : { std::pair { 1.5, 170.0 / 60.0 }, std::pair { 170.0 / 60.0, 1.5 } })
    {
        SCOPED_TRACE (testing::Message() << from * 60.0 << " to " << to * 60.0 << " BPM");
        TransportContinuity continuity (1.0 / 60.0, 1000.0 / 60.0);
        const auto tempoAt = [from = from, to = to] (int sample) { return from + (to - from) * sample / (30.0 * rate); };
        auto position = 0.0, worst = 0.0;

        for (auto sample = 0; sample < 4 * (int) rate; ++sample)
        {
            const auto block = continuity.follow (position, tempoAt (sample), 2.0, rate, 1);
            worst = std::max (worst, std::abs (block.start - position) * rate / tempoAt (sample));
            position += 0.5 * (tempoAt (sample) + tempoAt (sample + 1)) / rate;
        }

        EXPECT_LT (worst, 0.01);
    }
}

// The own count at one tempo: a host whose positions lie on a grid of ticks (rounded to 1/1920 of
// a quarter note to the nearest) has its count settle in the middle of their deviations, on the
// host's true grid; a host whose positions lie on no grid (exact, or resolved already, here one
// that first reads 20 samples behind and then right on) has its count follow its latest position.
// 120 BPM, blocks of 1,000 samples.
TEST (TransportContinuity, TheCountSettlesInARoundingHostsMiddleAndFollowsAnExactHost)
{
    constexpr double rate = 48000.0;
    constexpr double perBlock = 1000.0 / rate * 2.0;

    struct Case
    {
        const char* name;
        double (*positionOf) (int block);
    };

    const Case cases[] {
        { "rounded to 1/1920", [] (int block) { return std::round ((10.0 + block * perBlock) * 1920.0) / 1920.0; } },
        { "exact, resolved after a block", [] (int block) { return 10.0 + block * perBlock - (block == 0 ? 20.0 / 24000.0 : 0.0); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        TransportContinuity continuity (1.0 / 60.0, 1000.0 / 60.0);
        auto worstSettled = 0.0;

        for (int block = 0; block < 200; ++block)
        {
            const auto start = continuity.follow (c.positionOf (block), 2.0, 2.0, rate, 1000).start;
            if (block >= 100)
                worstSettled = std::max (worstSettled, std::abs (start - (10.0 + block * perBlock)) * 24000.0);
        }

        EXPECT_LT (worstSettled, 0.5);
    }
}

// A jump that lands at or after the last block's start (give or take the host's imprecision) and
// short of where the slowest tempo the two blocks allow would have carried the transport fell
// short: the transport stood still, crept, moved slower than its tempo, or its rounding put a
// still position a tick back. It went back before nothing the last block played. A move back by
// more than the imprecision, a loop or a locate ahead did not fall short, and a block that moves
// on again continues. Blocks of 512 samples at 48 kHz, 140 BPM.
TEST (TransportContinuity, AJumpShortOfTheContinuationFellShort)
{
    using Movement = TransportContinuity::Movement;
    constexpr double rate = 48000.0;
    constexpr int block = 512;
    constexpr double tick = 1.0 / 1920.0;
    const auto a = 140.0 / 60.0 * block / rate;

    struct Block
    {
        double position;
        std::optional<double> bpm;
    };
    struct Case
    {
        const char* name;
        std::vector<Block> blocks;
        Movement movement;   // of the last block
        bool fellShort;
    };
    const Case cases[] = {
        { "standing still with the tempo", { { 0.0, 140.0 }, { a, 140.0 }, { a, 140.0 } }, Movement::jumped, true },
        { "standing still without a tempo", { { 0.0, {} }, { a, {} }, { a, {} }, { a, {} } }, Movement::jumped, true },
        { "creeping at a millionth of the tempo without one", { { 0.0, {} }, { a, {} }, { a + 1.0e-6 * a, {} }, { a + 2.0e-6 * a, {} } },
          Movement::jumped, true },
        { "a sixth of the tempo without one", { { 0.0, {} }, { a, {} }, { a + a / 6.0, {} } }, Movement::jumped, true },
        { "half the tempo the host gives", { { 0.0, 140.0 }, { a, 140.0 }, { a + a / 2.0, 140.0 } }, Movement::jumped, true },
        { "a still position a tick back, with the tempo", { { 0.0, 140.0 }, { a, 140.0 }, { a, 140.0 }, { a - tick, 140.0 } }, Movement::jumped, true },
        { "a still position a tick back, without a tempo", { { 0.0, {} }, { a, {} }, { a - tick, {} } }, Movement::jumped, true },
        { "a locate three ticks back", { { 0.0, 140.0 }, { a, 140.0 }, { a - 3.0 * tick, 140.0 } }, Movement::jumped, false },
        { "a loop back", { { 4.0 - 2.0 * a, {} }, { 4.0 - a, {} }, { 0.0, {} } }, Movement::jumped, false },
        { "a locate ahead", { { 0.0, 140.0 }, { a + 0.1, 140.0 } }, Movement::jumped, false },
        { "moving on after standing still, with the tempo", { { 0.0, 140.0 }, { a, 140.0 }, { a, 140.0 }, { 2.0 * a, 140.0 } }, Movement::continued, false },
        { "moving on after standing still, without a tempo", { { 0.0, {} }, { a, {} }, { a, {} }, { 2.0 * a, {} } }, Movement::continued, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        TransportContinuity continuity (1.0 / 60.0, 1000.0 / 60.0);
        std::optional<TransportContinuity::Block> last;

        for (const auto& b : c.blocks)
        {
            const auto beatsPerSecond = b.bpm.has_value() ? std::optional<double> (*b.bpm / 60.0) : std::nullopt;
            last = continuity.follow (b.position, beatsPerSecond, 140.0 / 60.0, rate, block);
        }

        EXPECT_EQ (last->movement, c.movement);
        EXPECT_EQ (last->fellShort, c.fellShort);
        EXPECT_NEAR (last->beatsPerSecond * 60.0, 140.0, 1.0e-9);   // a jump keeps the tempo
        EXPECT_NEAR (last->start, c.blocks.back().position, 1.0e-12);
    }
}

} // namespace orbo::step_sequencer::test
