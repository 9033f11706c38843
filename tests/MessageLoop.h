#pragma once

#include <juce_events/juce_events.h>

namespace juce
{
    // JUCE's own step of its message loop (juce_events); this JUCE is built without the public
    // loop functions that run for a while.
    bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace orbo::test
{
    /** Runs the message loop for about the given time, delivering posted work and timer calls. */
    inline void runMessageLoop (int milliseconds)
    {
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;
        while (juce::Time::getMillisecondCounter() < end)
            if (! juce::dispatchNextMessageOnSystemQueue (true))
                juce::Thread::sleep (1);
    }
}
