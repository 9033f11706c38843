/*
 * Tests the per-sample smoothing record: its defaults, how prepare turns a ramp time into a whole
 * number of samples, and how startRamp and advance step current toward target in equal increments.
 * Each ramp test calls prepare before ramping, except the one showing that before prepare every
 * change is a jump. A local helper steps a record many samples at once and returns where it ended.
 */
#include <gtest/gtest.h>
#include "core/ModulationRecords.h"

#include <memory>

namespace
{
    using orbo::ModulationValue;

    /** Advances n samples and returns the last value. */
    float advance (ModulationValue& record, int samples)
    {
        // Starting from current means a count of zero returns the value as it stands rather than
        // one stepped value.
        float last = record.current;
        for (int i = 0; i < samples; ++i)
            last = record.advance();
        return last;
    }
}

TEST (ModulationValue, StartsAtZeroWithTheDefaultRampTime)
{
    const ModulationValue record;
    EXPECT_EQ (record.value, 0.0f);
    EXPECT_EQ (record.current, 0.0f);
    EXPECT_EQ (record.target, 0.0f);
    EXPECT_FALSE (record.isRamping());
    EXPECT_EQ (record.rampLength, 0);
    EXPECT_EQ (record.rampSeconds, 0.003);
    EXPECT_FALSE (record.perSample);
}

TEST (ModulationValue, RampLengthIsTheFloorOfRampTimeTimesSampleRate)
{
    // The length is 0.003 s times the rate, truncated: 0.003 × 44100 = 132.3 gives 132, and at 100
    // Hz 0.3 truncates to 0, so every change there is a jump.
    const struct { double sampleRate; int samples; } cases[] {
        { 44100.0, 132 },   // 132.3
        { 48000.0, 144 },
        { 88200.0, 264 },   // 264.6
        { 96000.0, 288 },
        { 192000.0, 576 },
        { 100.0, 0 },       // 0.3: no ramp at all
    };

    for (const auto& c : cases)
    {
        ModulationValue record;
        record.prepare (c.sampleRate);
        EXPECT_EQ (record.rampLength, c.samples) << c.sampleRate << " Hz";
    }
}

TEST (ModulationValue, EveryChangeJumpsBeforeTheFirstPrepare)
{
    ModulationValue record;
    // rampLength is still 0 from construction, so startRamp sets current and target together and
    // leaves nothing to step.
    record.startRamp (0.7f);
    EXPECT_FALSE (record.isRamping());
    EXPECT_EQ (record.current, 0.7f);
    EXPECT_EQ (record.target, 0.7f);
    EXPECT_EQ (record.advance(), 0.7f);
}

TEST (ModulationValue, ARampTakesRampLengthSamplesAndLandsOnTheTargetExactly)
{
    ModulationValue record;
    record.prepare (44100.0);
    record.startRamp (0.3f);

    // The first step from zero is 0.3/132; after 130 more (131 in all) the value is still short of
    // 0.3, and the 132nd sample lands on it exactly, not on an accumulated float sum.
    EXPECT_FLOAT_EQ (record.advance(), 0.3f / 132.0f);
    EXPECT_LT (advance (record, 130), 0.3f);
    EXPECT_TRUE (record.isRamping());

    EXPECT_EQ (record.advance(), 0.3f);
    EXPECT_FALSE (record.isRamping());
    EXPECT_EQ (advance (record, 10), 0.3f);
}

TEST (ModulationValue, ARampToTheCurrentValueLeavesItUnchanged)
{
    ModulationValue record;
    // Before prepare this jumps straight to 0.25, so the ramp started after prepare begins at the
    // value it asks for.
    record.startRamp (0.25f);
    record.prepare (88200.0);
    record.startRamp (0.25f);

    // Each of the 264 samples a ramp would take at 88200 Hz must read back exactly 0.25.
    for (int i = 0; i < 264; ++i)
        ASSERT_EQ (record.advance(), 0.25f) << "sample " << i;

    EXPECT_FALSE (record.isRamping());
}

TEST (ModulationValue, ANewRampStartsFromWhereTheRunningOneIs)
{
    ModulationValue record;
    record.prepare (44100.0);
    record.startRamp (1.0f);
    const float midway = advance (record, 66);

    // Retargeting halfway restarts the full 132-sample count and spreads the distance left from
    // midway, so the step is -midway/132 and 132 samples reach 0 exactly.
    record.startRamp (0.0f);
    EXPECT_EQ (record.remainingSteps, 132);
    EXPECT_FLOAT_EQ (record.step, -midway / 132.0f);
    EXPECT_EQ (advance (record, 132), 0.0f);
}

TEST (ModulationValue, PreparingJumpsARunningRampToItsTarget)
{
    ModulationValue record;
    record.prepare (44100.0);
    record.startRamp (-0.5f);
    advance (record, 10);

    // Preparing again ends the running ramp on its target and recomputes the length for the new
    // rate, 0.003 × 88200 = 264.6 truncated to 264.
    record.prepare (88200.0);
    EXPECT_FALSE (record.isRamping());
    EXPECT_EQ (record.current, -0.5f);
    EXPECT_EQ (record.rampLength, 264);
}

TEST (ModulationTarget, StartsWithNothingPublishedAndItsConnectionsEndWithIt)
{
    // Held through a unique_ptr so the target can be destroyed mid-test while a connection to its
    // changed signal is still held.
    auto target = std::make_unique<orbo::ModulationTarget>();
    EXPECT_EQ (target->lastPublished, 0.0f);
    EXPECT_EQ (target->changed.getNumSlots(), 0u);
    EXPECT_EQ (target->rampSeconds, 0.003);

    float received = 0.0f;
    auto connection = target->changed.connect ([&] (float v) { received = v; });
    target->changed.emit (0.4f);
    EXPECT_EQ (received, 0.4f);

    // After the target is destroyed the surviving connection handle reports itself disconnected.
    target.reset();
    EXPECT_FALSE (connection.isConnected());
}
