/*
 * These tests check that SmoothedParameter reads an atomic source it is bound to, passes the value
 * through an optional mapping, and clamps it to the range each update call names. A change is
 * announced through `changed`, and the mapped result is cached by the raw value's exact bits.
 * After resetRamp they check a linear ramp stepped by nextValue, a jump when asked or when the
 * length is zero, the start-at-setting behaviour, and applyGain over an audio block.
 * IntegerParameter is also checked for truncation toward zero and clamping to a maximum.
 */
#include "dsp/parameters/IntegerParameter.h"
#include "dsp/parameters/SmoothedParameter.h"

#include <gtest/gtest.h>

#include <cmath>

namespace orbo
{
namespace
{

// The raw value -3 maps to -6 and stays in `value`, but the non-negative update clamps the target
// to 0. After raw becomes 0.25 it maps to 0.5, which the unit range keeps, so exactly two
// announcements arrive.
TEST (SmoothedParameter, ReadsTheBoundSourceThroughItsMappingClampsAndAnnounces)
{
    std::atomic<float> raw { -3.0f };
    SmoothedParameter setting { 0.5f };
    setting.source = &raw;
    setting.setMapping ([] (float const& x) { return x * 2.0f; });

    std::vector<float> announced;
    auto connection = setting.changed.connect ([&] (float const& x) { announced.push_back (x); });

    setting.updateNonNegative();
    EXPECT_FLOAT_EQ (setting.value, -6.0f);
    EXPECT_FLOAT_EQ (setting.target, 0.0f);

    // The raw value and the target are the same as before, so the signal is not raised a second
    // time.
    setting.updateNonNegative(); // unchanged: no second announcement
    raw = 0.25f;
    setting.updateUnit();

    EXPECT_EQ (announced, (std::vector<float> { 0.0f, 0.5f }));
}

TEST (SmoothedParameter, MapsARawValueOnceUntilItsBitsOrTheMappingChange)
{
    // The mapping's result is kept for the raw value it came from: every raw value that differs in
    // any bit (-0 from 0 included) must be mapped afresh, and a new mapping must take effect at once.
    std::atomic<float> raw { 1.0f };
    SmoothedParameter setting { 0.0f };
    setting.source = &raw;
    int calls = 0;
    // The sign-bit test lets -0 map to a result different from +0, which shows whether the cache
    // compares bits or compares floats.
    setting.setMapping ([&] (float const& x) { ++calls; return std::signbit (x) ? -3.0f : x * 2.0f; });

    struct Step
    {
        float raw;
        int expectedCalls;
        float expectedValue;
    };
    const Step steps[] = {
        { 1.0f, 1, 2.0f },
        { 1.0f, 1, 2.0f },   // the same bits: the kept result
        { 0.5f, 2, 1.0f },
        { 0.0f, 3, 0.0f },
        { -0.0f, 4, -3.0f }, // equal to 0, but other bits
        { -0.0f, 4, -3.0f },
        { 1.0f, 5, 2.0f },   // back to an earlier value: mapped again
    };
    for (const auto& step : steps)
    {
        raw = step.raw;
        setting.updateUnclamped();
        // The pointer difference gives the step's index for the failure message.
        EXPECT_EQ (calls, step.expectedCalls) << "step " << (&step - steps);
        EXPECT_EQ (setting.value, step.expectedValue) << "step " << (&step - steps);
    }

    setting.setMapping ([] (float const& x) { return x + 10.0f; });
    setting.updateUnclamped();
    EXPECT_EQ (setting.value, 11.0f) << "a new mapping applies to the unchanged raw value";

    // An empty mapping is allowed and falls back to the raw value.
    setting.setMapping ({});
    setting.updateUnclamped();
    EXPECT_EQ (setting.value, 1.0f) << "without a mapping the raw value is used";
}

TEST (SmoothedParameter, RampsLinearlyOverTheRampLengthAndLandsOnTheTarget)
{
    SmoothedParameter setting { 0.0f };
    // A ramp of 4 samples from 0 to 1 moves 0.25 per nextValue. After the fourth step it holds at
    // 1 and stops ramping.
    setting.resetRamp (4);
    setting.value = 1.0f;
    setting.updateUnit();

    EXPECT_TRUE (setting.isRamping());
    for (auto expected : { 0.25f, 0.5f, 0.75f, 1.0f, 1.0f })
        EXPECT_FLOAT_EQ (setting.nextValue(), expected);
    EXPECT_FALSE (setting.isRamping());
}

TEST (SmoothedParameter, JumpsWithoutRampWhenAskedOrWhenTheLengthIsZero)
{
    SmoothedParameter jumping { 0.0f };
    jumping.value = -0.5f;
    // Passing true jumps straight to the target. The bipolar range keeps -0.5.
    jumping.updateBipolar (true);
    EXPECT_FALSE (jumping.isRamping());
    EXPECT_FLOAT_EQ (jumping.nextValue(), -0.5f);

    SmoothedParameter unramped { 0.0f };
    // A ramp length of zero makes every change a jump.
    unramped.resetRamp (0);
    unramped.value = 0.7f;
    unramped.updateUnit();
    EXPECT_FLOAT_EQ (unramped.nextValue(), 0.7f);
}

TEST (SmoothedParameter, StartsAtTheSettingAtTheUpdateAfterStartAtNextSettingAndRampsAfterIt)
{
    // The first update after startAtNextSetting() lands on the setting whether it changed while
    // nothing ran or a ramp towards it was still under way; the change after it ramps again.
    struct Case
    {
        const char* name;
        bool rampRunningAtTheStart;
    };
    for (const auto [name, rampRunningAtTheStart] : { Case { "set while nothing ran", false }, Case { "a ramp under way", true } })
    {
        SmoothedParameter setting { 0.0f };
        setting.resetRamp (4);
        int announcements = 0;
        auto connection = setting.changed.connect ([&] (float const&) { ++announcements; });

        setting.value = 0.8f;
        if (rampRunningAtTheStart)
        {
            setting.updateUnit();
            // One sample into the ramp, so the ramp is still under way when startAtNextSetting is
            // called.
            setting.nextValue();
        }

        setting.startAtNextSetting();
        setting.updateUnit();
        EXPECT_FALSE (setting.isRamping()) << name;
        EXPECT_FLOAT_EQ (setting.nextValue(), 0.8f) << name;
        EXPECT_EQ (announcements, 1) << name;

        setting.value = 0.4f;
        setting.updateUnit();
        EXPECT_TRUE (setting.isRamping()) << name;
        // From 0.8 towards 0.4 over 4 samples, the first step is 0.8 - 0.1 = 0.7.
        EXPECT_FLOAT_EQ (setting.nextValue(), 0.7f) << name;
    }

    // A geometric ramp too: no glide from its initial value.
    GeometricSmoothedParameter cutoff { 20.0f };
    // Without startAtNextSetting, a ramp of 100 samples would glide from 20. The first nextValue
    // must already give 2000.
    cutoff.resetRamp (100);
    cutoff.value = 2000.0f;
    cutoff.startAtNextSetting();
    cutoff.updateNonNegative();
    EXPECT_FLOAT_EQ (cutoff.nextValue(), 2000.0f);
}

TEST (SmoothedParameter, ApplyGainMultipliesEverySampleByTheRampOrTheConstant)
{
    // A unit constant may leave the block alone only because x * 1 is x; a gain next to 1 must not.
    for (const float gain : { 1.0f, std::nextafter (1.0f, 2.0f), 0.5f, 0.0f })
    {
        for (const bool ramping : { false, true })
        {
            SmoothedParameter level { 0.25f };
            // A length of 8 makes the gain ramp from 0.25 towards `gain`. A length of 0 makes it
            // constant.
            level.resetRamp (ramping ? 8 : 0);
            level.value = gain;
            level.updateNonNegative();

            juce::AudioBuffer<float> buffer (2, 16);
            // Each channel and sample gets its own input, so a gain applied to the wrong sample or
            // channel would show.
            const auto input = [] (int channel, int i) { return (float) (i - 7) * 0.123f + (float) channel * 1.0e3f; };
            for (int channel = 0; channel < 2; ++channel)
                for (int i = 0; i < 16; ++i)
                    buffer.setSample (channel, i, input (channel, i));

            // A second parameter with the same setup gives, through nextValue, the gain expected
            // for each sample.
            SmoothedParameter reference { 0.25f };
            reference.resetRamp (ramping ? 8 : 0);
            reference.value = gain;
            reference.updateNonNegative();

            level.applyGain (juce::dsp::AudioBlock<float> (buffer));
            for (int i = 0; i < 16; ++i)
            {
                const auto g = reference.nextValue();
                for (int channel = 0; channel < 2; ++channel)
                    ASSERT_EQ (buffer.getSample (channel, i), input (channel, i) * g)
                        << "gain " << gain << (ramping ? ", ramping" : "") << ", channel " << channel << ", sample " << i;
            }
        }
    }
}

TEST (IntegerParameter, TruncatesTowardZeroAndClampsToItsRange)
{
    std::atomic<float> raw { 2.9f };
    IntegerParameter setting { 0 };
    setting.source = &raw;
    int announcements = 0;
    auto connection = setting.changed.connect ([&] (int const&) { ++announcements; });

    // The argument 3 is the upper bound: 2.9 truncates to 2, -0.9 gives 0, and 7 clamps to 3. Each
    // result differs from the one before, so there are three announcements.
    setting.update (3);
    EXPECT_EQ (setting.current, 2);
    raw = -0.9f;
    setting.update (3);
    EXPECT_EQ (setting.current, 0);
    raw = 7.0f;
    setting.update (3);
    EXPECT_EQ (setting.current, 3);
    EXPECT_EQ (announcements, 3);
}

} // namespace
} // namespace orbo
