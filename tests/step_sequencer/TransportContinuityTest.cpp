#include "step_sequencer/TransportContinuity.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace orbo::step_sequencer::test
{

// Positions without a tempo move at the tempo of their advance over the last block; a start plays
// at the tempo the host last gave, or the caller's; a loop, a locate or a standstill is a jump and
// keeps the tempo. Blocks of 512 samples at 48 kHz; the caller starts at 97 BPM.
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

} // namespace orbo::step_sequencer::test
