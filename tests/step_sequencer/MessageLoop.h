#pragma once

#include <juce_events/juce_events.h>

namespace juce
{
// JUCE's own step of its dispatch loop (the public loop functions need modal loops enabled).
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace orbo::step_sequencer::test
{
/** Delivers every message posted to the message thread so far (the tests run on it). */
inline void runMessageLoop()
{
    while (juce::dispatchNextMessageOnSystemQueue (true))
    {
    }
}
}
