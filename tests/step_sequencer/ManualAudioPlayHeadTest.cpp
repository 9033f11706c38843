#include "step_sequencer/ManualAudioPlayHead.h"

#include <gtest/gtest.h>

using orbo::step_sequencer::ManualAudioPlayHead;

TEST (ManualAudioPlayHead, ReportsAtLeastOneBeatPerMinuteAndOnlyItsFields)
{
    ManualAudioPlayHead head;
    const auto position = head.getPosition();
    ASSERT_TRUE (position.hasValue());
    EXPECT_EQ (*position->getBpm(), 1.0);
    EXPECT_EQ (*position->getTimeInSamples(), -1);
    EXPECT_EQ (*position->getPpqPosition(), 0.0);
    EXPECT_FALSE (position->getIsPlaying());
    EXPECT_EQ (position->getTimeSignature()->numerator, 4);
    EXPECT_FALSE (position->getLoopPoints().hasValue());
    EXPECT_FALSE (position->getPpqPositionOfLastBarStart().hasValue());
    EXPECT_TRUE (head.canControlTransport());
}

TEST (ManualAudioPlayHead, AdvancesByBlocksAndStopReturnsToZero)
{
    ManualAudioPlayHead head;
    head.setSampleRate (44100.0);
    head.setBpm (120.0);
    head.transportPlay (true);

    for (int i = 0; i < 3; ++i)
        head.advance (512);

    auto position = head.getPosition();
    EXPECT_TRUE (position->getIsPlaying());
    EXPECT_EQ (*position->getTimeInSamples(), 1535);
    EXPECT_NEAR (*position->getPpqPosition(), 3 * 512 / 44100.0 * 2.0, 1e-12);
    EXPECT_NEAR (*position->getTimeInSeconds(), 1535 / 44100.0, 1e-12);

    head.transportPlay (false);
    position = head.getPosition();
    EXPECT_FALSE (position->getIsPlaying());
    EXPECT_EQ (*position->getPpqPosition(), 0.0);
    EXPECT_EQ (*position->getTimeInSamples(), -1);
    EXPECT_EQ (*position->getBpm(), 120.0);

    head.transportPlay (false);
    EXPECT_EQ (*head.getPosition()->getTimeInSamples(), -1);
}

TEST (ManualAudioPlayHead, WithoutSampleRateOrTempoThePositionStaysUsable)
{
    ManualAudioPlayHead head;
    head.transportPlay (true);
    head.advance (512);                      // no sample rate yet: no move, no NaN
    EXPECT_EQ (*head.getPosition()->getPpqPosition(), 0.0);

    head.setSampleRate (48000.0);
    head.advance (48000);                    // tempo 0 reads as 1 beat per minute, and moves so
    EXPECT_NEAR (*head.getPosition()->getPpqPosition(), 1.0 / 60.0, 1e-12);
}

// The position counts the samples since the last change of tempo, rate or position: rounding does
// not add up block after block, and a change goes on from where the position was.
TEST (ManualAudioPlayHead, ThePositionFollowsTheSampleCountBetweenChanges)
{
    ManualAudioPlayHead head;
    head.setSampleRate (44100.0);
    head.setBpm (120.0);
    head.transportPlay (true);

    constexpr int blocks = 600 * 441;     // a minute of blocks of 100 samples
    for (int i = 0; i < blocks; ++i)
        head.advance (100);

    const auto samples = (std::int64_t) blocks * 100;
    EXPECT_EQ (*head.getPosition()->getTimeInSamples(), samples - 1);
    EXPECT_EQ (*head.getPosition()->getPpqPosition(), 0.0 + 120.0 / 60.0 * ((double) samples / 44100.0));

    // A new tempo takes over from where the position is.
    const auto before = *head.getPosition()->getPpqPosition();
    head.setBpm (90.0);
    for (int i = 0; i < 441; ++i)
        head.advance (100);
    EXPECT_EQ (*head.getPosition()->getPpqPosition(), before + 90.0 / 60.0 * (44100.0 / 44100.0));

    // A stop starts the count again from 0.
    head.transportPlay (false);
    head.transportPlay (true);
    head.advance (22050);
    EXPECT_EQ (*head.getPosition()->getPpqPosition(), 90.0 / 60.0 * (22050.0 / 44100.0));
}
