#include <gtest/gtest.h>
#include "vintor-host/HostPlayHead.h"

using orbo::vintor::host::HostPlayHead;
using orbo::vintor::host::LoopRange;

TEST (HostPlayHead, MovesOnByEachBlockAtTheTempoWhilePlaying)
{
    HostPlayHead playHead (48000.0, 120.0, 1.0, true, std::nullopt);
    playHead.advance (24000); // half a second at 120 BPM: one quarter note

    const auto position = *playHead.getPosition();
    EXPECT_DOUBLE_EQ (*position.getPpqPosition(), 2.0);
    EXPECT_DOUBLE_EQ (*position.getTimeInSeconds(), 1.0);
    EXPECT_EQ (*position.getTimeInSamples(), 48000);
    EXPECT_DOUBLE_EQ (*position.getBpm(), 120.0);
    EXPECT_DOUBLE_EQ (*position.getPpqPositionOfLastBarStart(), 0.0);
    EXPECT_TRUE (position.getIsPlaying());
    EXPECT_FALSE (position.getIsLooping());
}

TEST (HostPlayHead, StaysWhereItIsWhenStopped)
{
    HostPlayHead playHead (44100.0, 90.0, 3.5, false, std::nullopt);
    playHead.advance (44100);

    const auto position = *playHead.getPosition();
    EXPECT_DOUBLE_EQ (*position.getPpqPosition(), 3.5);
    EXPECT_FALSE (position.getIsPlaying());
}

TEST (HostPlayHead, WrapsAtTheLoopEnd)
{
    HostPlayHead playHead (48000.0, 120.0, 0.0, true, LoopRange { 1.0, 3.0 });

    const std::pair<int, double> steps[] {
        { 24000, 1.0 },  // to 1
        { 36000, 2.5 },  // to 2.5
        { 24000, 1.5 },  // to 3.5, wraps to 1.5
        { 72000, 2.5 },  // three quarter notes on: 4.5 wraps to 2.5
    };

    for (const auto& [numSamples, expected] : steps)
    {
        playHead.advance (numSamples);
        EXPECT_NEAR (playHead.getPositionPPQ(), expected, 1.0e-9) << numSamples;
    }

    const auto position = *playHead.getPosition();
    EXPECT_TRUE (position.getIsLooping());
    EXPECT_DOUBLE_EQ (position.getLoopPoints()->ppqStart, 1.0);
    EXPECT_DOUBLE_EQ (position.getLoopPoints()->ppqEnd, 3.0);
}

// As hosts do, a turn of the loop ends on the first whole sample at or after the loop end (141
// beats per minute: the bar ends 81,702.13 samples in), and the next turn starts at the loop start.
TEST (HostPlayHead, ATurnOfTheLoopEndsOnTheFirstSampleAtOrAfterTheLoopEnd)
{
    HostPlayHead playHead (48000.0, 141.0, 0.0, true, LoopRange { 0.0, 4.0 });

    for (int turn = 0; turn < 3; ++turn)
    {
        std::int64_t played = 0;
        while (const auto left = playHead.samplesToLoopEnd())
        {
            ASSERT_GE (*left, 1);
            const auto block = (int) std::min<std::int64_t> (*left, 512);
            playHead.advance (block);
            played += block;
            if (block == *left)
                break;
        }

        EXPECT_EQ (played, 81703) << turn;
        EXPECT_DOUBLE_EQ (playHead.getPositionPPQ(), 0.0) << turn;
    }

    EXPECT_FALSE (HostPlayHead (48000.0, 141.0, 0.0, true, std::nullopt).samplesToLoopEnd().has_value());
    EXPECT_FALSE (HostPlayHead (48000.0, 141.0, 0.0, false, LoopRange { 0.0, 4.0 }).samplesToLoopEnd().has_value());
}

TEST (HostPlayHead, ACountInReportsNegativePositionsUpToZero)
{
    HostPlayHead playHead (48000.0, 120.0, -1.0, true, std::nullopt);

    auto position = *playHead.getPosition();
    EXPECT_DOUBLE_EQ (*position.getPpqPosition(), -1.0);
    EXPECT_DOUBLE_EQ (*position.getTimeInSeconds(), -0.5);
    EXPECT_EQ (*position.getTimeInSamples(), -24000);
    EXPECT_DOUBLE_EQ (*position.getPpqPositionOfLastBarStart(), -4.0);

    playHead.advance (24000);
    position = *playHead.getPosition();
    EXPECT_DOUBLE_EQ (*position.getPpqPosition(), 0.0);
    EXPECT_EQ (*position.getTimeInSamples(), 0);
}

// Block lengths added up in floating point drift away from the samples played (after about 680 s
// of 64-sample blocks, by more than a ten-thousandth of a sample): the position is the samples
// played since the start, converted once.
TEST (HostPlayHead, ThePositionIsTheSamplesPlayedWhateverTheBlocks)
{
    for (const auto blockSize : { 64, 333 })
    {
        HostPlayHead playHead (48000.0, 120.0, 0.5, true, std::nullopt);
        std::int64_t played = 0;
        while (played < 700 * 48000)
        {
            playHead.advance (blockSize);
            played += blockSize;
        }

        EXPECT_EQ (playHead.getPositionPPQ(), 0.5 + (double) played / 48000.0 * 120.0 / 60.0) << blockSize;
    }
}
