#pragma once

#include "core/ApproximatelyEqual.h"

#include <juce_events/juce_events.h>

#include <cmath>
#include <functional>

namespace orbo::ui
{
    /** Quintic ease-out: value at time t of a glide of duration d from b by c; fast start, slow
        arrival. */
    template <typename T>
    T easeOutQuint (T t, T d, T b, T c)
    {
        const auto x = t / d - T (1);
        return c * (x * x * x * x * x + T (1)) + b;
    }

    /** A number that glides from the value it shows to each new target over a fixed time along an
        easing curve, stepped by a timer that runs only while a glide is under way. `value` is what
        painters read. Message thread only.

        Elapsed time is the millisecond counter's difference taken modulo 2^32, so a glide that
        spans the counter's wrap still ends on time; a counter read just before the start time
        (less than half the counter's range behind) counts as no time elapsed. */
    template <typename T>
    class AnimatedValue : public juce::Timer
    {
    public:
        using Easing = std::function<T (T elapsed, T duration, T start, T change)>;
        using Clock = juce::uint32 (*)();

        AnimatedValue (T initialValue, int durationMilliseconds, Easing easingToUse, int timerFrequencyHz,
                       Clock clockToUse = &juce::Time::getApproximateMillisecondCounter)
            : value (initialValue),
              durationMs (static_cast<T> (durationMilliseconds)),
              easing (std::move (easingToUse)),
              frequencyHz (timerFrequencyHz),
              clock (clockToUse)
        {
        }

        ~AnimatedValue() override { stopTimer(); }

        /** Starts a glide from the value shown now to `newTarget` lasting the full duration. A
            target approximately equal to the shown value changes nothing, so a glide under way
            keeps its target. */
        void setTarget (T newTarget)
        {
            if (approximatelyEqual (newTarget, value))
                return;

            startValue = value;
            targetValue = newTarget;
            startTimeMs = clock();
            finished = false;
            startTimerHz (frequencyHz);
        }

        /** One step: the eased value, or the exact target once the duration has passed (then the
            timer stops). Allocates nothing. */
        void timerCallback() override
        {
            const auto elapsed = static_cast<T> (elapsedSince (startTimeMs, clock()));

            T v;
            if (durationMs > elapsed)
            {
                v = easing (elapsed, durationMs, startValue, targetValue - startValue);
            }
            else
            {
                v = targetValue;
                finished = true;
            }

            lastValue = v;
            value = v;

            if (onValueChange)
                onValueChange (v);

            if (finished)
                stopTimer();
        }

        bool isFinished() const noexcept { return finished; }
        T getTarget() const noexcept { return targetValue; }

        /** Milliseconds from `start` to `now` on the wrapping 32-bit counter; 0 when `now` lies
            behind `start`. */
        static juce::uint32 elapsedSince (juce::uint32 start, juce::uint32 now) noexcept
        {
            const juce::uint32 difference = now - start;
            return difference > 0x7fffffffu ? 0u : difference;
        }

        std::function<void (T)> onValueChange;
        T value {};

    private:
        T durationMs {};
        Easing easing;
        T startValue {};
        T targetValue {};
        T lastValue {};
        juce::uint32 startTimeMs = 0;
        bool finished = true;
        int frequencyHz = 60;
        Clock clock;

        JUCE_DECLARE_NON_COPYABLE (AnimatedValue)
    };
}
