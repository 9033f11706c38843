#pragma once

#include <juce_events/juce_events.h>

#include <functional>

namespace juce
{
    // JUCE's own step of its message loop (juce_events); this JUCE is built without the public
    // loop functions that run for a while.
    bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace orbo::test
{
    /** Delivers every message already posted (and those they post), then returns. */
    inline void runPendingMessages()
    {
        for (int i = 0; i < 100000; ++i)
            if (! juce::dispatchNextMessageOnSystemQueue (true))
                break;
    }

    /** Runs the message loop for at least the given time, delivering posted work and timer calls,
        then delivers what is still posted: a machine so busy that the time runs out early never
        leaves posted work undelivered. */
    inline void runMessageLoop (int milliseconds)
    {
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;
        while (juce::Time::getMillisecondCounter() < end)
            if (! juce::dispatchNextMessageOnSystemQueue (true))
                juce::Thread::sleep (1);

        runPendingMessages();
    }

    /** A time-out long enough that only a fault reaches it, even on a busy machine. */
    constexpr int generousTimeoutMilliseconds = 30000;

    /** Runs the message loop until `done` holds or the time-out passes; true when `done` held. */
    inline bool runMessageLoopUntil (const std::function<bool()>& done, int timeoutMilliseconds = generousTimeoutMilliseconds)
    {
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMilliseconds;

        while (! done())
        {
            if (juce::Time::getMillisecondCounter() > end)
                return false;

            if (! juce::dispatchNextMessageOnSystemQueue (true))
                juce::Thread::sleep (1);
        }

        return true;
    }
}
