#pragma once

#include "core/ApproximatelyEqual.h"
#include "core/Signal.h"

#include <juce_events/juce_events.h>

#include <atomic>

namespace orbo
{

/** Carries a value from any thread (in practice the audio thread) to the message thread without a
    lock. Writers `store` it atomically; a 16 ms timer on the message thread emits `signal` when the
    latest value is not approximately equal to the one it published last. Writers never emit, so
    every slot runs on the message thread. A value stored and overwritten within one period is
    never published. Construct and destroy on the message thread.

    A broadcaster built not to publish keeps the latest value and starts no timer: for a
    synthesiser that renders where nothing watches it (a render without a plug-in instance or a
    message loop). */
template <typename Type>
class RealtimeSafeValueBroadcaster : public juce::Timer
{
public:
    static constexpr int timerIntervalMilliseconds = 16;

    RealtimeSafeValueBroadcaster() : RealtimeSafeValueBroadcaster (true) {}

    explicit RealtimeSafeValueBroadcaster (bool publishes)
    {
        if (publishes)
            startTimer (timerIntervalMilliseconds);
    }

    /** Any thread, real-time safe: one atomic store. */
    void store (Type newValue) noexcept { value.store (newValue, std::memory_order_release); }

    /** Message thread: publishes the latest value if it changed since the last publication. */
    void timerCallback() override
    {
        const auto latest = value.load (std::memory_order_acquire);

        if (approximatelyEqual (latest, published))
            return;

        signal.emit (latest);
        published = latest;
    }

private:
    std::atomic<Type> value { Type {} };
    Type published {};

public:
    /** Emitted on the message thread with each newly published value. Declared last so that it is
        destroyed first, leaving the connections held elsewhere inert before the timer stops. */
    Signal<Type> signal;
};

} // namespace orbo
