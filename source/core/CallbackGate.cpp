/*
 * Runs an instance's message-thread timers and asynchronous updates only while its gate is open.
 * The gate and each Timer or AsyncUpdater implementation share one Shared block through
 * shared_ptr, so the state and mutex stay alive while any of them lives. Every callback checks the
 * state under the mutex and runs while holding it. Because close changes the state under that same
 * mutex, it waits for a callback running on another thread. An owner's destructor nulls its
 * callback, and the implementation objects are let go on the message thread.
 */
#include "core/CallbackGate.h"

#include <atomic>
#include <vector>

namespace orbo
{

struct CallbackGate::Shared
{
    explicit Shared (State initialState) : state (initialState) {}

    // The mutex is recursive because a callback runs while holding it. That callback may lock it
    // again, for example by destroying its owner, whose destructor also locks it.
    std::recursive_mutex mutex;
    State state;

    /** Requests that came while building, asked for again on opening. */
    std::vector<std::function<void()>> kept;
};

namespace
{
    bool mayReleaseJuceObjectsHere()
    {
        // Without a message manager there is no message thread to hand the object over to, so the
        // release happens here.
        auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();
        return messageManager == nullptr || messageManager->isThisTheMessageThread()
               || messageManager->currentThreadHasLockedMessageManager();
    }

    /** Lets the last reference to a JUCE object that the message thread may be about to call go
        on the message thread. */
    template <typename Object>
    void releaseOnMessageThread (std::shared_ptr<Object> object)
    {
        // The release happens right away when this thread is the message thread or holds its lock.
        // Otherwise the last reference travels inside an empty message and is dropped when the
        // message thread runs it.
        if (mayReleaseJuceObjectsHere())
            return;

        juce::MessageManager::callAsync ([object = std::move (object)] {});
    }
}

CallbackGate::CallbackGate (State initialState) : shared (std::make_shared<Shared> (initialState)) {}

CallbackGate::~CallbackGate()
{
    close();
}

void CallbackGate::open()
{
    const std::lock_guard<std::recursive_mutex> lock (shared->mutex);

    // Only a building gate opens. A second open, or an open after close, changes nothing.
    if (shared->state != State::building)
        return;

    shared->state = State::open;

    // The list is moved out before its entries run. Each entry clears its updater's kept flag and
    // posts the updater again.
    for (auto& request : std::exchange (shared->kept, {}))
        request();
}

void CallbackGate::close()
{
    const std::lock_guard<std::recursive_mutex> lock (shared->mutex);
    shared->state = State::closed;
    // Requests kept while building are dropped and never delivered.
    shared->kept.clear();
}

CallbackGate& CallbackGate::alwaysOpen()
{
    // A function-local static is built on first use and starts open, since that is the default
    // state.
    static CallbackGate gate;
    return gate;
}

//==============================================================================
struct CallbackGate::Timer::Impl : juce::Timer
{
    Impl (std::shared_ptr<Shared> gateToUse, std::function<void()> callbackToUse)
        : gate (std::move (gateToUse)), callback (std::move (callbackToUse)) {}

    ~Impl() override { stopTimer(); }

    void timerCallback() override
    {
        const std::lock_guard<std::recursive_mutex> lock (gate->mutex);

        // A tick is skipped while the gate is building or closed, and after the owning Timer has
        // nulled the callback.
        if (gate->state != State::open || callback == nullptr)
            return;

        // A copy: the callback may destroy its owner, which lets go of the callback.
        const auto call = callback;
        call();
    }

    const std::shared_ptr<Shared> gate;
    std::function<void()> callback; // under the gate's mutex
};

CallbackGate::Timer::Timer (CallbackGate& gate, std::function<void()> callback)
    : impl (std::make_shared<Impl> (gate.shared, std::move (callback))) {}

CallbackGate::Timer::~Timer()
{
    {
        const std::lock_guard<std::recursive_mutex> lock (impl->gate->mutex);
        // Once this is done, any later tick finds no callback. A tick already running holds the
        // mutex, so this waits for it to finish unless it is on this very thread.
        impl->callback = nullptr;
    }

    impl->stopTimer();
    // A message may still be about to call the juce::Timer, so it is released as
    // releaseOnMessageThread decides.
    releaseOnMessageThread (std::move (impl));
}

void CallbackGate::Timer::start (int intervalMilliseconds) { impl->startTimer (intervalMilliseconds); }
void CallbackGate::Timer::stop() { impl->stopTimer(); }
bool CallbackGate::Timer::isRunning() const { return impl->isTimerRunning(); }
int CallbackGate::Timer::getInterval() const { return impl->getTimerInterval(); }

//==============================================================================
struct CallbackGate::AsyncUpdater::Impl : std::enable_shared_from_this<Impl>
{
    Impl (std::shared_ptr<Shared> gateToUse, std::function<void()> callbackToUse)
        : gate (std::move (gateToUse)), callback (std::move (callbackToUse)) {}

    void post()
    {
        // The captured shared_ptr keeps the implementation alive until the message arrives, even
        // if its owner is gone by then.
        juce::MessageManager::callAsync ([self = shared_from_this()] { self->deliver(); });
    }

    void deliver()
    {
        const std::lock_guard<std::recursive_mutex> lock (gate->mutex);

        if (gate->state == State::building)
        {
            // Asked for again once the instance is whole; the request stays pending meanwhile.
            if (! kept)
            {
                kept = true;
                // The kept flag means repeated deliveries while building add only one entry to the
                // gate's list.
                gate->kept.push_back ([self = shared_from_this()] { self->kept = false; self->post(); });
            }

            return;
        }

        // Exchanging pending to false uses up the request. A cancel or a destructor that came in
        // between leaves pending false, so the message arrives and does nothing.
        if (! pending.exchange (false) || gate->state != State::open || callback == nullptr)
            return;

        const auto call = callback;
        call();
    }

    const std::shared_ptr<Shared> gate;
    std::function<void()> callback; // under the gate's mutex
    std::atomic<bool> pending { false };
    bool kept = false; // under the gate's mutex
};

CallbackGate::AsyncUpdater::AsyncUpdater (CallbackGate& gate, std::function<void()> callback)
    : impl (std::make_shared<Impl> (gate.shared, std::move (callback))) {}

CallbackGate::AsyncUpdater::~AsyncUpdater()
{
    const std::lock_guard<std::recursive_mutex> lock (impl->gate->mutex);
    impl->callback = nullptr;
    // This clears pending, so any message still in the queue ends at the pending check.
    impl->pending = false;
}

void CallbackGate::AsyncUpdater::trigger()
{
    // Only the first trigger since the last delivery posts a message. Three triggers in a row give
    // one post and one call.
    if (! impl->pending.exchange (true))
        impl->post();
}

// The posted message is not withdrawn; when it arrives, it finds pending false and does nothing.
void CallbackGate::AsyncUpdater::cancel() { impl->pending = false; }
bool CallbackGate::AsyncUpdater::isPending() const { return impl->pending; }

} // namespace orbo
