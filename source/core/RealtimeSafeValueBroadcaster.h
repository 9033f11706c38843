#pragma once

#include "core/ApproximatelyEqual.h"
#include "core/CallbackGate.h"
#include "core/Signal.h"

#include <juce_events/juce_events.h>

#include <atomic>

namespace orbo
{

/** Carries a value from any thread (in practice the audio thread) to the message thread without a
    lock. Writers `store` it atomically; a 16 ms timer on the message thread emits `signal` when the
    latest value is not approximately equal to the one it published last. Writers never emit, so
    every slot runs on the message thread. A value stored and overwritten within one period is
    never published. The timer ticks through the gate of the instance it belongs to, so it may be
    built and destroyed where the instance is.

    A broadcaster built not to publish keeps the latest value and starts no timer: for a
    synthesiser that renders where nothing watches it (a render without a plug-in instance or a
    message loop). */
template <typename Type>
class RealtimeSafeValueBroadcaster
{
public:
    static constexpr int timerIntervalMilliseconds = 16;

    explicit RealtimeSafeValueBroadcaster (CallbackGate& gate = CallbackGate::alwaysOpen()) : RealtimeSafeValueBroadcaster (true, gate) {}

    explicit RealtimeSafeValueBroadcaster (bool publishes, CallbackGate& gate = CallbackGate::alwaysOpen())
        : timer (gate, [this] { timerCallback(); })
    {
        if (publishes)
            timer.start (timerIntervalMilliseconds);
    }

    /** Any thread, real-time safe: one atomic store. */
    void store (Type newValue) noexcept { value.store (newValue, std::memory_order_release); }

    /** Message thread: publishes the latest value if it changed since the last publication. */
    void timerCallback()
    {
        const auto latest = value.load (std::memory_order_acquire);

        if (approximatelyEqual (latest, published))
            return;

        signal.emit (latest);
        published = latest;
    }

    bool isTimerRunning() const { return timer.isRunning(); }
    int getTimerInterval() const { return timer.getInterval(); }

private:
    std::atomic<Type> value { Type {} };
    Type published {};

public:
    /** Emitted on the message thread with each newly published value. */
    Signal<Type> signal;

private:
    // Last, so that it stops before what its callback uses goes.
    CallbackGate::Timer timer;
};

} // namespace orbo
