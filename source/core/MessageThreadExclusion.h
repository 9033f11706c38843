#pragma once

#include <juce_events/juce_events.h>

#include <chrono>
#include <memory>

namespace orbo
{

/** Holds off the message thread while a host thread changes what its callbacks use, for as long
    as the message thread answers within `bound`. Some plug-in formats run the plug-in's message
    loop on a thread of its own (LV2 on Linux) while the host creates, restores and destroys the
    instance from another; and a host may call from a thread of its own while its message thread
    waits for that very thread, which would never answer. On the message thread itself, or where
    no message loop exists, this takes nothing and counts as held. Not for the audio thread. */
class MessageThreadExclusion
{
public:
    /** How long a host thread waits for the message thread. A message thread that runs freely
        answers within one callback (a few milliseconds; an editor opening on a slow machine takes
        a few hundred); one that waits for the caller never does, and a host's call must not keep
        it much longer than a slow disk would. */
    static constexpr std::chrono::milliseconds bound { 500 };

    MessageThreadExclusion() { acquire(); }
    ~MessageThreadExclusion() { release(); }

    /** Tries to hold off the message thread (again, after `release`); true when it is held. An
        exclusion that gave up gives up at once until it is released, and so do exclusions that
        its thread takes meanwhile. */
    bool acquire();

    void release();

    /** True while the message thread is held off, or this is the message thread. */
    bool isHeld() const noexcept { return held; }

private:
    std::unique_ptr<juce::MessageManager::Lock> lock;
    bool held = false;
    bool gaveUp = false;

    JUCE_DECLARE_NON_COPYABLE (MessageThreadExclusion)
};

} // namespace orbo
