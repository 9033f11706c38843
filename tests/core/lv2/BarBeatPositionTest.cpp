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

// A first position: where both counts of barBeat read it differently, the one nearer what its
// frame gives at its tempo; without a frame or tempo, the extension's. In 2/2, Ardour's last
// quarter of a bar comes as the next bar's beat 0 and lies before that bar.
TEST (BarBeatPosition, AFirstPositionIsTheReadingItsFrameGivesAtItsTempo)
{
    using Reading = orbo::lv2::BarBeatPosition::Reading;

    struct Case
    {
        const char* name;
        Reading reading;
        double ppq, barStart;
    };

    const std::vector<Case> cases {
        { "6/8, 1.25 as Ardour's count", { frameAt (0.75, 120.0), 0, 1.25, 6.0, 8, 120.0 }, 0.75, 0.0 },
        { "6/8, 1.25 as the extension's count", { frameAt (0.625, 120.0), 0, 1.25, 6.0, 8, 120.0 }, 0.625, 0.0 },
        { "6/8, 1.25 without a tempo", { std::nullopt, 0, 1.25, 6.0, 8, std::nullopt }, 0.625, 0.0 },
        { "2/2, bar 2, 0.5 as Ardour's count", { frameAt (7.5, 125.0), 2, 0.5, 2.0, 2, 125.0 }, 7.5, 4.0 },
        { "4/4, bar 3, 2.5", { frameAt (14.5, 125.0), 3, 2.5, 4.0, 4, 125.0 }, 14.5, 12.0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        orbo::lv2::BarBeatPosition position;
        const auto read = position.read (c.reading, barBeatRate);
        ASSERT_TRUE (read.has_value());
        EXPECT_NEAR (read->ppq, c.ppq, 1.0e-9);
        EXPECT_NEAR (read->ppqOfBarStart, c.barStart, 1.0e-9);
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
