// HostTransport's table of host dialects is HostDialectsTest.cpp; here, what no host's transport has,
// and what a host sends beside its transport.

#include "core/lv2/HostTransport.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

// Positions with values no transport has (not a number, infinite, beyond any bar or metre) are
// read without harm: no metre, tempo or position is made of them, the speed of one that is not
// a number is a stop, and the next sound position reads as it would have.
TEST (HostTransport, APositionNoTransportHasIsReadHarmlessly)
{
    constexpr auto nan = std::numeric_limits<double>::quiet_NaN();
    constexpr auto infinity = std::numeric_limits<double>::infinity();
    constexpr auto largest = std::numeric_limits<std::int64_t>::max();

    orbo::lv2::TimePosition sound;
    sound.frame = 96000;
    sound.speed = 1.0;
    sound.bar = 1;
    sound.barBeat = 0.0;
    sound.beatUnit = 4;
    sound.beatsPerBar = 4.0;
    sound.beatsPerMinute = 120.0;

    std::vector<orbo::lv2::TimePosition> hostile (6, sound);
    hostile[0].barBeat = nan;
    hostile[1].bar = largest;
    hostile[1].barBeat = 1.0e30;
    hostile[2].beatUnit = 0;
    hostile[3].beatsPerBar = infinity;
    hostile[4].speed = nan;
    hostile[4].beat = 1.0e300;
    hostile[5].beatsPerBar = nan;
    hostile[5].frame = std::numeric_limits<std::int64_t>::min();

    orbo::lv2::HostTransport transport (48000.0);
    for (const auto& position : hostile)
    {
        transport.startPart (512);
        transport.read (position);
        transport.startPart (512);
    }

    EXPECT_FALSE (transport.getPosition()->getTimeSignature().hasValue());
    transport.startPart (512);
    transport.read (sound);
    const auto& read = *transport.getPosition();
    EXPECT_TRUE (read.getIsPlaying());
    EXPECT_DOUBLE_EQ (*read.getPpqPosition(), 4.0);
    EXPECT_DOUBLE_EQ (*read.getPpqPositionOfLastBarStart(), 4.0);
    EXPECT_DOUBLE_EQ (*read.getBpm(), 120.0);
}

// A stopped host's position says where its transport stands, not where it will be moved on from:
// Ardour 7.3 writes a stopped position 276 frames past its playhead, its bar and beat not quite
// that frame's, and starts an export a cycle before its range. The first rolling position stands
// as read, and the bar line comes on its frame (here the readings fall on Ardour's ticks).
TEST (HostTransport, AStoppedPositionNarrowsNothingOnceTheTransportRolls)
{
    constexpr double rate = 48000.0;   // 90 BPM: 32,000 frames a quarter note
    const auto at = [] (std::int64_t frame, double speed, std::int64_t bar, double barBeat)
    {
        orbo::lv2::TimePosition position;
        position.frame = frame + 7777777;   // the frame tells nothing: it counts from elsewhere
        position.speed = speed;
        position.bar = bar;
        position.barBeat = barBeat;
        position.beatUnit = 4;
        position.beatsPerBar = 4.0;
        position.beatsPerMinute = 90.0;
        return position;
    };

    orbo::lv2::HostTransport transport (rate);
    transport.startPart (1024);
    transport.read (at (640276, 0.0, 5, 16.0 / 1920.0));
    transport.startPart (1000);
    transport.read (at (639000, 1.0, 4, 3.96875));
    transport.startPart (1000);
    transport.read (at (640000, 1.0, 5, 0.0));

    EXPECT_NEAR (*transport.getPosition()->getPpqPosition(), 20.0, 0.5 / 32000.0);
}
