#include "core/lv2/FramePosition.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <vector>

// At one tempo the frame tells the position: a reading up to a tick of 1/384 quarter note behind
// it (MusE's floored tick) or ahead (a host's rounding) is the frame's position; one whole
// sixteenths off (bars placed by metres the reading never saw) is put on the frame's; one off by
// anything else stands as read.
TEST (FramePosition, AtOneTempoTheFrameTellsThePosition)
{
    using Fit = orbo::lv2::FramePosition::Fit;

    struct Case
    {
        const char* name;
        double reading;
        std::int64_t frame;
        Fit fit;
        double expected;
    };

    // 120 BPM at 48 kHz: a quarter note every 24,000 frames.
    const std::vector<Case> cases {
        { "MusE's tick behind", 50000.0 / 24000.0 - 0.3 / 384.0, 50000, Fit::withinTick, 50000.0 / 24000.0 },
        { "a tick behind at most", 4.0, 96000 + 62, Fit::withinTick, (96000.0 + 62.0) / 24000.0 },
        { "half a tick of 960 early", 5.0, 120000 - 12, Fit::withinTick, (120000.0 - 12.0) / 24000.0 },
        { "as read", 3.25, 78000, Fit::withinTick, 3.25 },
        { "an eighth off", 7.0, 7 * 24000 + 12000, Fit::wholeSixteenthsOff, 7.5 },
        { "bars off", 164.0, 153 * 24000 + 12000 + 20, Fit::wholeSixteenthsOff, (153.0 * 24000.0 + 12020.0) / 24000.0 },
        { "off by no sixteenths", 4.1, 96000, Fit::none, 4.1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        orbo::lv2::FramePosition frames;
        const auto told = frames.read (c.reading, c.frame, 120.0, 48000.0);
        EXPECT_EQ (told.fit, c.fit);
        EXPECT_NEAR (told.ppq, c.expected, 1.0e-9);
    }
}

// Once a second tempo has been seen, the frame at the tempo of now tells nothing of the position
// (the song's start was at another), until a reset; nor does a position without a frame or tempo.
TEST (FramePosition, AnotherTempoLeavesTheReadingAsRead)
{
    using Fit = orbo::lv2::FramePosition::Fit;
    orbo::lv2::FramePosition frames;

    EXPECT_EQ (frames.read (2.0, 48000, 120.0, 48000.0).fit, Fit::withinTick);
    EXPECT_EQ (frames.read (2.5, std::nullopt, 120.0, 48000.0).fit, Fit::none);
    EXPECT_EQ (frames.read (2.5, 60000, std::nullopt, 48000.0).fit, Fit::none);
    EXPECT_TRUE (frames.keptOneTempo());

    const auto after = frames.read (5.0, 96000, 150.0, 48000.0);
    EXPECT_EQ (after.fit, Fit::none);
    EXPECT_EQ (after.ppq, 5.0);
    EXPECT_FALSE (frames.keptOneTempo());
    EXPECT_EQ (frames.read (2.0, 48000, 120.0, 48000.0).fit, Fit::none);

    frames.reset();
    EXPECT_EQ (frames.read (2.0 - 1.0 / 500.0, 48000, 120.0, 48000.0).ppq, 2.0);
}
