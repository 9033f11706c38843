#include "core/lv2/BarBeatPosition.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <vector>

namespace
{
    constexpr double barBeatRate = 48000.0;

    /** The sample at which a song at `bpm` from frame 0 is at `quarterNotes`. */
    std::int64_t frameAt (double quarterNotes, double bpm) { return (std::int64_t) (quarterNotes * 60.0 / bpm * barBeatRate); }
}

// A first position whose counts read it apart is read as the LV2 time extension counts it,
// unless its frame at the tempo lies within a tick of one reading alone (a frame that counts the
// song from its start); a frame from elsewhere tells nothing. The next position tells the host's
// count by how far its reading moved with the frames at the tempo, and reads by it from then on.
// In 2/2, Ardour's last quarter of a bar comes as the next bar's beat 0 and lies before that bar.
TEST (BarBeatPosition, AFirstPositionIsTheExtensionsReadingUnlessItsFrameConfirmsAnother)
{
    using Reading = orbo::lv2::BarBeatPosition::Reading;

    struct Case
    {
        const char* name;
        Reading first;
        double firstPpq;
        Reading next;   // 0.1 quarter notes on (Ardour's), or 0.05 (the extension's)
        double ppq, barStart;
    };

    const std::vector<Case> cases {
        { "6/8, Ardour's count", { frameAt (0.75, 120.0), 0, 1.25, 6.0, 8, 120.0 }, 0.75,
                                 { frameAt (0.85, 120.0), 0, 1.35, 6.0, 8, 120.0 }, 0.85, 0.0 },
        { "6/8, the extension's count", { frameAt (0.625, 120.0), 0, 1.25, 6.0, 8, 120.0 }, 0.625,
                                        { frameAt (0.675, 120.0), 0, 1.35, 6.0, 8, 120.0 }, 0.675, 0.0 },
        { "6/8, a frame from another start", { 123456, 0, 1.25, 6.0, 8, 120.0 }, 0.625,
                                             { 123456 + frameAt (0.1, 120.0), 0, 1.35, 6.0, 8, 120.0 }, 0.85, 0.0 },
        { "2/2, bar 2, Ardour's count", { frameAt (7.5, 125.0), 2, 0.5, 2.0, 2, 125.0 }, 7.5,
                                        { frameAt (7.6, 125.0), 2, 0.6, 2.0, 2, 125.0 }, 7.6, 4.0 },
        { "4/4, bar 3, 2.5", { frameAt (14.5, 125.0), 3, 2.5, 4.0, 4, 125.0 }, 14.5,
                             { frameAt (14.6, 125.0), 3, 2.6, 4.0, 4, 125.0 }, 14.6, 12.0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        orbo::lv2::BarBeatPosition position;
        const auto first = position.read (c.first, barBeatRate);
        ASSERT_TRUE (first.has_value());
        EXPECT_NEAR (first->ppq, c.firstPpq, 1.0e-9);

        const auto next = position.read (c.next, barBeatRate);
        ASSERT_TRUE (next.has_value());
        EXPECT_NEAR (next->ppq, c.ppq, 1.0e-6);
        EXPECT_NEAR (next->ppqOfBarStart, c.barStart, 1.0e-9);
    }
}

// A metre, beat or bar no transport has gives no position (and does not disturb the next).
TEST (BarBeatPosition, WhatNoTransportHasGivesNoPosition)
{
    using Reading = orbo::lv2::BarBeatPosition::Reading;
    const auto nan = std::numeric_limits<double>::quiet_NaN();
    const auto infinity = std::numeric_limits<double>::infinity();

    const std::vector<Reading> hostile {
        { 0, 0, nan, 4.0, 4, 120.0 },
        { 0, 0, 1.0, 0.0, 4, 120.0 },
        { 0, 0, 1.0, infinity, 4, 120.0 },
        { 0, 0, 1.0, 4.0, 0, 120.0 },
        { 0, std::numeric_limits<std::int64_t>::max(), 1.0, 4.0, 4, 120.0 },
    };

    orbo::lv2::BarBeatPosition position;
    for (const auto& reading : hostile)
        EXPECT_FALSE (position.read (reading, barBeatRate).has_value());

    const auto sound = position.read ({ frameAt (5.0, 120.0), 1, 1.0, 4.0, 4, 120.0 }, barBeatRate);
    ASSERT_TRUE (sound.has_value());
    EXPECT_DOUBLE_EQ (sound->ppq, 5.0);
}
