#include "core/MessageThreadExclusion.h"

#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>

namespace orbo
{

namespace
{
    // How many exclusions of this thread have given the message thread up: it waits for this
    // thread, so exclusions nested in them give it up at once instead of waiting once more.
    thread_local int givenUpOnThisThread = 0;
}

bool MessageThreadExclusion::acquire()
{
    if (held || gaveUp)
        return held;

    auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();

    if (messageManager == nullptr || messageManager->isThisTheMessageThread()
        || messageManager->currentThreadHasLockedMessageManager())
    {
        held = true;
        return true;
    }

    if (givenUpOnThisThread > 0)
        return false;

    auto attempt = std::make_unique<juce::MessageManager::Lock>();

    // The attempt waits for the message thread's answer until a watch of its own gives it up.
    std::mutex watchMutex;
    std::condition_variable watchEnded;
    bool answered = false;

    std::thread watch ([&]
    {
        std::unique_lock<std::mutex> watchLock (watchMutex);

        if (! watchEnded.wait_for (watchLock, bound, [&] { return answered; }))
            attempt->abort();
    });

    held = attempt->tryEnter();

    {
        const std::lock_guard<std::mutex> watchLock (watchMutex);
        answered = true;
    }

    watchEnded.notify_one();
    watch.join();

    if (held)
        lock = std::move (attempt);
    else
        gaveUp = true, ++givenUpOnThisThread;

    return held;
}

void MessageThreadExclusion::release()
{
    lock.reset(); // exits the lock when it was gained
    held = false;

    if (std::exchange (gaveUp, false))
        --givenUpOnThisThread;
}

} // namespace orbo
