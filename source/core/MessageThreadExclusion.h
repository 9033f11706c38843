#pragma once

#include <juce_events/juce_events.h>

#include <memory>

namespace orbo
{

/** Holds off the message thread while a host thread changes what its callbacks use. Some plug-in
    formats run the plug-in's message loop on a thread of its own (LV2 on Linux) while the host
    creates, restores and destroys the instance from another; on the message thread itself, or
    where no message loop exists, this takes nothing. Not for the audio thread. */
class MessageThreadExclusion
{
public:
    MessageThreadExclusion() { acquire(); }

    void acquire()
    {
        auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();

        if (lock == nullptr && messageManager != nullptr && ! messageManager->isThisTheMessageThread())
            lock = std::make_unique<juce::MessageManagerLock>();
    }

    void release() { lock.reset(); }

private:
    std::unique_ptr<juce::MessageManagerLock> lock;
};

} // namespace orbo
