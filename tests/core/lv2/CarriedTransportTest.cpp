#include "core/lv2/CarriedTransport.h"

#include <gtest/gtest.h>

namespace
{
    using CarriedInfo = juce::AudioPlayHead::PositionInfo;

    /** A rolling transport at quarter 7.6 of a 3/4 bar that starts at quarter 6 (bar 2), frame
        182,400. */
    CarriedInfo rollingInBarTwo()
    {
        CarriedInfo info;
        info.setIsPlaying (true);
        info.setTimeSignature (juce::AudioPlayHead::TimeSignature { 3, 4 });
        info.setPpqPosition (7.6);
        info.setPpqPositionOfLastBarStart (6.0);
        info.setBarCount (2);
        info.setTimeInSamples (182400);
        return info;
    }
}

// Each part's start moves a rolling transport on by the samples of the part before it, at the
// host's tempo and speed: the frame, the position, and the bar where one is crossed.
TEST (CarriedTransport, EachPartMovesTheTransportOnByThePartBefore)
{
    for (const auto speed : { 1.0, 0.5, 2.0 })
    {
        SCOPED_TRACE (speed);
        orbo::lv2::CarriedTransport transport (48000.0);
        transport.startPart (24000);
        transport.replace (rollingInBarTwo(), speed, 120.0);   // read at the start of a part of 24,000 samples
        EXPECT_DOUBLE_EQ (*transport.getPosition()->getPpqPosition(), 7.6);

        transport.startPart (1000);   // after those 24,000 samples: a quarter note at speed 1
        const auto& moved = *transport.getPosition();
        EXPECT_DOUBLE_EQ (*moved.getPpqPosition(), 7.6 + speed);
        EXPECT_EQ (*moved.getTimeInSamples(), 182400 + (std::int64_t) (24000 * speed));
        EXPECT_DOUBLE_EQ (transport.getFramesMoved(), 24000 * speed);
        EXPECT_DOUBLE_EQ (*moved.getPpqPositionOfLastBarStart(), speed < 2.0 ? 6.0 : 9.0);
        EXPECT_EQ (*moved.getBarCount(), speed < 2.0 ? 2 : 3);
    }
}

// A stopped transport stays where it is; one without a tempo has no position once it has moved.
TEST (CarriedTransport, AStoppedTransportStaysAndOneWithoutATempoLosesItsPosition)
{
    orbo::lv2::CarriedTransport stopped (48000.0);
    auto info = rollingInBarTwo();
    info.setIsPlaying (false);
    stopped.replace (info, 0.0, 120.0);
    stopped.startPart (512);
    stopped.startPart (512);
    EXPECT_DOUBLE_EQ (*stopped.getPosition()->getPpqPosition(), 7.6);
    EXPECT_EQ (*stopped.getPosition()->getTimeInSamples(), 182400);

    orbo::lv2::CarriedTransport withoutTempo (48000.0);
    withoutTempo.replace (rollingInBarTwo(), 1.0, std::nullopt);
    withoutTempo.startPart (512);
    withoutTempo.startPart (512);
    EXPECT_FALSE (withoutTempo.getPosition()->getPpqPosition().hasValue());
    EXPECT_EQ (*withoutTempo.getPosition()->getTimeInSamples(), 182912);

    withoutTempo.reset();
    EXPECT_FALSE (withoutTempo.getPosition().hasValue());
}
