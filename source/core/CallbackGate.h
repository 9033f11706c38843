#pragma once

#include <juce_events/juce_events.h>

#include <functional>
#include <memory>
#include <mutex>

namespace orbo
{

/** Lets the message-thread callbacks of one plug-in instance (its timers and asynchronous
    updates) run only while the instance is whole. A host may build or destroy the instance on a
    thread of its own while the message thread is too busy to be held off and then runs its loop:
    without the gate, that loop would call into objects still being built or already going.

    A gate starts `building` or `open`. While building, a timer's tick is skipped and an
    asynchronous update is kept until `open`; once closed, nothing runs again. `close` waits for a
    callback that is running, so a destructor that closes the gate first never meets one; it must
    hold nothing that a callback may wait for. The JUCE objects behind the callbacks are released
    on the message thread, where JUCE may still be about to call them, however the owner goes.

    A callback runs with the gate's (recursive) mutex held, on the message thread. */
class CallbackGate
{
public:
    enum class State { building, open, closed };

    explicit CallbackGate (State initialState = State::open);
    ~CallbackGate();

    /** Lets callbacks run, and asks again for the updates kept while building. */
    void open();

    /** Stops every callback for good; returns once none is running (unless this thread runs it). */
    void close();

    /** A gate that is always open, for objects that live outside a plug-in instance. */
    static CallbackGate& alwaysOpen();

    struct Shared;

    /** A periodic callback on the message thread (as juce::Timer), through the gate. */
    class Timer
    {
    public:
        Timer (CallbackGate& gate, std::function<void()> callback);
        ~Timer();

        void start (int intervalMilliseconds);
        void stop();
        bool isRunning() const;
        int getInterval() const;

    private:
        struct Impl;
        std::shared_ptr<Impl> impl;

        JUCE_DECLARE_NON_COPYABLE (Timer)
    };

    /** One callback on the message thread for any number of requests before it runs (as
        juce::AsyncUpdater), through the gate. `trigger` and `cancel` from any thread but the
        audio thread (a request posts a message). */
    class AsyncUpdater
    {
    public:
        AsyncUpdater (CallbackGate& gate, std::function<void()> callback);
        ~AsyncUpdater();

        void trigger();
        void cancel();
        bool isPending() const;

    private:
        struct Impl;
        std::shared_ptr<Impl> impl;

        JUCE_DECLARE_NON_COPYABLE (AsyncUpdater)
    };

private:
    std::shared_ptr<Shared> shared;

    JUCE_DECLARE_NON_COPYABLE (CallbackGate)
};

} // namespace orbo
