#pragma once

#include <juce_events/juce_events.h>

#include <functional>

namespace juce
{
    // JUCE's own step of its message loop (juce_events); true when it delivered a message.
    bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace orbo::testing
{

/** Runs the message loop until `done` holds or the time-out passes; true when `done` held. */
inline bool runMessageLoopUntil (const std::function<bool()>& done, int timeoutMilliseconds = 5000)
{
    const auto end = juce::Time::getMillisecondCounter() + static_cast<juce::uint32> (timeoutMilliseconds);

    while (! done())
    {
        if (juce::Time::getMillisecondCounter() > end)
            return false;

        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
    }

    return true;
}

/** Delivers every message already posted (and those they post), then returns. */
inline void runPendingMessages()
{
    for (int i = 0; i < 10000; ++i)
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            break;
}

} // namespace orbo::testing
