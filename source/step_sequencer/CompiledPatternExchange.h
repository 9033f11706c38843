#pragma once

#include "step_sequencer/CompiledPattern.h"

#include <atomic>
#include <memory>
#include <mutex>

namespace orbo::vintor
{

/** Hands compiled records to the audio thread without a lock on its side.

    The audio thread takes the record out of `slot` at the start of a block (the slot is then
    null) and puts it back at the end. A compilation builds its record under `mutex`, then
    publishes it by compare-and-exchange of the slot from the current record to the new one,
    retrying while the audio thread holds the current one (for at most the rest of one block);
    only then is the old record destroyed, so the audio thread never sees a freed record. */
class CompiledPatternExchange
{
public:
    CompiledPatternExchange();
    ~CompiledPatternExchange();

    /** Builds a new record with `fill` and publishes it, all under the lock; `beforePublishing`
        runs after the build, still under the lock. */
    template <typename Fill, typename BeforePublishing>
    void compile (Fill&& fill, BeforePublishing&& beforePublishing)
    {
        const std::lock_guard<std::mutex> guard (mutex);
        pending = std::make_unique<CompiledPattern>();
        fill (*pending);
        beforePublishing();
        publishPending();
    }

    /** Audio thread: takes the current record for the block (null only if the slot was taken
        already). */
    const CompiledPattern* acquire() noexcept;

    /** Audio thread: puts the record taken by `acquire` back. */
    void release() noexcept;

    /** Puts the record back when the block ends, also by an exception. */
    struct ScopedAccess
    {
        explicit ScopedAccess (CompiledPatternExchange& e) noexcept : exchange (e), record (e.acquire()) {}
        ~ScopedAccess() { exchange.release(); }

        CompiledPatternExchange& exchange;
        const CompiledPattern* record;

        JUCE_DECLARE_NON_COPYABLE (ScopedAccess)
    };

private:
    void publishPending();

    std::unique_ptr<CompiledPattern> current;
    std::atomic<CompiledPattern*> slot { nullptr };
    std::mutex mutex;
    std::unique_ptr<CompiledPattern> pending;
    CompiledPattern* audioHeld = nullptr;
};

} // namespace orbo::vintor
