#include "core/lv2/PartWalk.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace
{
    using orbo::lv2::BlockParts;

    /** An event of a host's input sequence: a time:Position or anything else (MIDI). */
    struct Event
    {
        std::int64_t frame;
        bool position;
    };

    Event p (std::int64_t frame) { return { frame, true }; }
    Event m (std::int64_t frame) { return { frame, false }; }

    /** Writes what the walk tells it, a part at a time: "start-end: p@frame m@frame | ...". */
    class Recorder
    {
    public:
        std::int64_t frameOf (const Event& event)
        {
            ++looks;
            return event.frame;
        }

        bool isPosition (const Event& event) const { return event.position; }

        void startPart (BlockParts::Part part)
        {
            EXPECT_TRUE (ended) << "a part started before the last ended";
            trace += (trace.empty() ? "" : " | ") + std::to_string (part.start) + "-" + std::to_string (part.end) + ":";
            current = part;
            ended = false;
        }

        void readPosition (const Event& event) { trace += " p@" + std::to_string (event.frame); }

        void take (const Event& event, BlockParts::Part part)
        {
            EXPECT_EQ (part.start, current.start) << "an event handed to another part than the current one";
            trace += " m@" + std::to_string (event.frame);
        }

        void endPart (BlockParts::Part part)
        {
            EXPECT_EQ (part.start, current.start) << "another part ended than the current one";
            ended = true;
        }

        std::string trace;
        std::size_t looks = 0;
        bool ended = true;

    private:
        BlockParts::Part current;
    };
}

// The walk hands each event of a block to its part once, in the host's order, looking at each
// once: a position is read at the start of the first part at or after its frame (none outside the
// block), any other event goes to the part that holds its frame (the first before the block, the
// last after it), whether it comes before or after a position on its frame. An event out of order
// goes to the part the walk is in: a position is read at its start, any other event taken by it.
// A position without room for a part of its own (a block longer than prepared) is read late or,
// after the last part's start, not at all.
TEST (PartWalk, HandsEachEventToItsPartInOnePass)
{
    struct Case
    {
        const char* name;
        std::uint32_t prepared, numSamples;
        std::vector<Event> events;
        std::string expected;
    };

    const std::vector<Case> cases {
        { "in time order, MIDI on the positions' frames", 32, 32,
          { p (0), m (0), p (10), m (10), m (15), m (20), p (20), m (31) },
          "0-10: p@0 m@0 | 10-20: p@10 m@10 m@15 | 20-32: m@20 p@20 m@31" },
        { "no position", 32, 32, { m (3), m (1), m (40) }, "0-32: m@3 m@1 m@40" },
        { "events before and after the block", 32, 32,
          { m (-5), p (-1), p (16), m (16), p (32), m (40), m (99) },
          "0-16: m@-5 | 16-32: p@16 m@16 m@40 m@99" },
        { "out of order", 32, 32,
          { p (0), m (25), m (5), p (10), m (12), p (20), m (30) },
          "0-10: p@0 | 10-20: | 20-32: m@25 m@5 p@10 m@12 p@20 m@30" },
        { "an event after the block, then one inside it", 32, 32,
          { p (8), m (40), m (3) }, "0-8: | 8-32: p@8 m@40 m@3" },
        { "a position on every frame", 4, 4,
          { p (0), p (1), p (2), m (2), p (3), m (3) }, "0-1: p@0 | 1-2: p@1 | 2-3: p@2 m@2 | 3-4: p@3 m@3" },
        { "positions backwards", 4, 4,
          { p (3), p (2), p (1), p (0), m (1) }, "0-1: | 1-2: | 2-3: | 3-4: p@3 p@2 p@1 p@0 m@1" },
        { "longer than prepared, in time order", 2, 8,
          { p (0), m (1), p (2), m (3), p (4), p (5), m (6), p (7) }, "0-2: p@0 m@1 | 2-4: p@2 m@3 | 4-8: p@4 m@6" },
        { "longer than prepared, backwards", 2, 8,
          { p (6), p (5), p (4), m (3), m (7) }, "0-5: | 5-6: | 6-8: p@6 p@5 p@4 m@3 m@7" },
        { "a block of 0", 1, 0, { m (0), p (0) }, "0-0: m@0" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        BlockParts parts;
        parts.prepare (c.prepared);
        parts.start (c.numSamples);
        for (const auto& event : c.events)
            if (event.position)
                parts.addPosition (event.frame);

        Recorder recorder;
        orbo::lv2::PartWalk<Recorder> walk { parts, recorder };
        for (const auto& event : c.events)
            walk.next (event);
        walk.finish();

        EXPECT_EQ (recorder.trace, c.expected);
        EXPECT_TRUE (recorder.ended) << "the last part was not processed";
        EXPECT_EQ (recorder.looks, c.events.size());
    }
}
