#pragma once

#include "MessageLoop.h"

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
