#include "step_sequencer/CompiledPatternExchange.h"

#include <thread>

namespace orbo::vintor
{

CompiledPatternExchange::CompiledPatternExchange()
    : current (std::make_unique<CompiledPattern>())
{
    slot.store (current.get());
}

CompiledPatternExchange::~CompiledPatternExchange()
{
    // Wait for the audio thread to put the record back, then for a running compilation.
    while (slot.load() == nullptr)
        std::this_thread::yield();

    const std::lock_guard<std::mutex> guard (mutex);
}

const CompiledPattern* CompiledPatternExchange::acquire() noexcept
{
    audioHeld = slot.exchange (nullptr);
    return audioHeld;
}

void CompiledPatternExchange::release() noexcept
{
    if (audioHeld != nullptr)
        slot.exchange (audioHeld);

    audioHeld = nullptr;
}

void CompiledPatternExchange::publishPending()
{
    for (;;)
    {
        auto expected = current.get();

        if (slot.compare_exchange_weak (expected, pending.get()))
            break;

        std::this_thread::yield();
    }

    // The slot now holds the new record: the old one is out of the audio thread's reach.
    current = std::move (pending);
}

} // namespace orbo::vintor
