/*
 * Drives AnimatedValue and AnimatedComponentValue from a fake millisecond clock, so each glide
 * step lands at an exact time. Each test sets fakeNow, then calls setTarget, which takes its start
 * time from the clock and starts the timer. It then calls timerCallback through stepAt, which
 * computes the shown value from the elapsed time and the easing curve. The checks cover the
 * quintic curve's values, a restart on a new target, equal targets, zero duration, counter
 * wrap-around, change reports and a glide that outlives its component.
 */
#include "ui/AnimatedComponentValue.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
    // Shared by every Glide through readFakeClock, so each step sees only the time the test has
    // set.
    juce::uint32 fakeNow = 0;
    juce::uint32 readFakeClock() { return fakeNow; }

    /** The dial's modulation glide (150 ms, quintic ease-out, 60 Hz) on a clock the test moves. */
    struct Glide
    {
        explicit Glide (double initial = 0.0, int durationMs = 150)
            : animated (initial, durationMs, orbo::ui::easeOutQuint<double>, 60, readFakeClock) {}

        double stepAt (juce::uint32 now)
        {
            // The clock must be set before the callback because the step computes its value from
            // the clock's current time.
            fakeNow = now;
            animated.timerCallback();
            return animated.value;
        }

        orbo::ui::AnimatedValue<double> animated;
    };
}

TEST (AnimatedValue, GlidesAlongTheQuinticEaseOutAndEndsExactlyOnTheTarget)
{
    struct Case { juce::uint32 elapsed; double expected; bool finished; };
    const Case cases[] = {
        { 0, 0.0, false },
        { 75, 0.96875, false },         // 1 - 0.5^5
        { 149, 1.0 - std::pow (1.0 / 150.0, 5.0), false },
        { 150, 1.0, true },
        { 400, 1.0, true },
    };

    for (const auto& c : cases)
    {
        Glide glide;
        // setTarget takes its start time from the clock, so fakeNow has to be set before it.
        fakeNow = 1000;
        glide.animated.setTarget (1.0);
        ASSERT_TRUE (glide.animated.isTimerRunning());

        EXPECT_DOUBLE_EQ (glide.stepAt (1000 + c.elapsed), c.expected) << c.elapsed;
        EXPECT_EQ (glide.animated.isFinished(), c.finished) << c.elapsed;
        EXPECT_EQ (glide.animated.isTimerRunning(), ! c.finished) << c.elapsed;
    }
}

TEST (AnimatedValue, ANewTargetRestartsTheFullDurationFromTheShownValue)
{
    Glide glide;
    fakeNow = 0;
    glide.animated.setTarget (1.0);
    const auto shown = glide.stepAt (100);
    ASSERT_GT (shown, 0.9);
    ASSERT_LT (shown, 1.0);

    glide.animated.setTarget (-1.0);
    // Stepping at the restart time gives elapsed 0, so the value stays where the old glide left
    // it.
    EXPECT_DOUBLE_EQ (glide.stepAt (100), shown);
    // 75 ms into the new 150 ms glide is half the duration, so the value is again 0.96875 of the
    // way, now from the shown value to -1.
    EXPECT_DOUBLE_EQ (glide.stepAt (175), shown + (-1.0 - shown) * 0.96875);
    EXPECT_FALSE (glide.animated.isFinished()) << "the old start time would have ended the glide at 150";
    // 100 + 150: the restarted glide ends here.
    EXPECT_DOUBLE_EQ (glide.stepAt (250), -1.0);
    EXPECT_TRUE (glide.animated.isFinished());
}

TEST (AnimatedValue, ATargetEqualToTheShownValueLeavesTheGlideAlone)
{
    Glide glide (0.5);
    fakeNow = 0;
    glide.animated.setTarget (0.5);
    EXPECT_FALSE (glide.animated.isTimerRunning());
    EXPECT_TRUE (glide.animated.isFinished());

    glide.animated.setTarget (1.0);
    const auto shown = glide.stepAt (40);
    glide.animated.setTarget (shown);    // the value shown now, while heading for 1
    // The target stays 1 and the start time stays at 0, so the glide still ends at 150.
    EXPECT_DOUBLE_EQ (glide.animated.getTarget(), 1.0);
    EXPECT_DOUBLE_EQ (glide.stepAt (150), 1.0);
}

TEST (AnimatedValue, ZeroDurationJumpsToTheTargetAtTheFirstStep)
{
    Glide glide (0.0, 0);
    fakeNow = 7;
    glide.animated.setTarget (3.0);
    // Stepping at the start time already shows the target, and the timer stops after that one
    // step.
    EXPECT_DOUBLE_EQ (glide.stepAt (7), 3.0);
    EXPECT_FALSE (glide.animated.isTimerRunning());
}

TEST (AnimatedValue, ElapsedTimeRunsAcrossTheCounterWrap)
{
    struct Case { juce::uint32 start, now, elapsed; };
    const Case cases[] = {
        { 1000, 1075, 75 },
        { 0xffffffc0u, 0x0000000bu, 75 },        // 64 ms before the wrap, 11 after
        { 0xffffff00u, 0x00000010u, 272 },
        { 1000, 990, 0 },                        // a read just behind the start shows the start
        { 0, 0x7fffffffu, 0x7fffffffu },
    };

    for (const auto& c : cases)
        EXPECT_EQ (orbo::ui::AnimatedValue<double>::elapsedSince (c.start, c.now), c.elapsed) << c.start << " " << c.now;

    Glide glide;
    fakeNow = 0xffffffc0u;
    glide.animated.setTarget (1.0);
    EXPECT_DOUBLE_EQ (glide.stepAt (0x0000000bu), 0.96875);
    // 0x57 is 87 ms after the wrap, which is 151 ms after the start and so past the 150 ms
    // duration.
    EXPECT_DOUBLE_EQ (glide.stepAt (0x00000057u), 1.0);
    EXPECT_FALSE (glide.animated.isTimerRunning()) << "a glide across the wrap must not run for ever";

    Glide behind;
    fakeNow = 5000;
    behind.animated.setTarget (2.0);
    // A clock read 10 ms behind the start counts as 0 elapsed, so the value stays at 0 and the
    // glide keeps running.
    EXPECT_DOUBLE_EQ (behind.stepAt (4990), 0.0);
    EXPECT_TRUE (behind.animated.isTimerRunning());
}

TEST (AnimatedValue, EveryStepReportsItsValue)
{
    Glide glide;
    std::vector<double> reported;
    glide.animated.onValueChange = [&] (double v) { reported.push_back (v); };
    fakeNow = 0;
    glide.animated.setTarget (1.0);
    glide.stepAt (75);
    glide.stepAt (150);
    // One report per timer step, each carrying the value that step set.
    EXPECT_EQ (reported, (std::vector<double> { 0.96875, 1.0 }));
}

TEST (AnimatedComponentValue, KeepsGlidingAfterItsComponentIsDeleted)
{
    auto component = std::make_unique<juce::Component>();
    component->setBounds (0, 0, 10, 10);
    orbo::ui::AnimatedComponentValue<float> animated (component.get(), 0.0f, 350, orbo::ui::easeOutQuint<float>, 30, readFakeClock);

    fakeNow = 0;
    animated.setTarget (4.0f);
    fakeNow = 100;
    animated.timerCallback();
    // The component is deleted mid-glide, and the later step must still finish the glide.
    component.reset();

    fakeNow = 350;
    // 350 ms is the full duration, so the value lands exactly on the target and the timer stops.
    animated.timerCallback();
    EXPECT_EQ (animated.value, 4.0f);
    EXPECT_FALSE (animated.isTimerRunning());
}
