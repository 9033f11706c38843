#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>

namespace orbo
{

/** Hands objects built on other threads to the audio thread without a lock or an allocation on
    its side; the audio thread may change the object it holds (filter states, for example).

    The audio thread takes the object out of the slot at the start of a block (the slot is then
    null) and puts it back at the end. `publish` swaps a new object into the slot by
    compare-and-exchange from the current one, retrying while the audio thread holds the current
    one (for at most the rest of one block); only then is the old object destroyed, on the
    publishing thread, so the audio thread never sees a freed object. Publishers are serialised
    by a mutex that the audio thread never takes. */
template <typename Object>
class RealtimeObjectExchange
{
public:
    RealtimeObjectExchange() = default;

    ~RealtimeObjectExchange()
    {
        // Wait for the audio thread to put the object back, then for a running publication.
        while (current != nullptr && slot.load() == nullptr)
            std::this_thread::yield();

        const std::lock_guard<std::mutex> guard (mutex);
    }

    /** Any thread but the audio thread: makes `object` the one the audio thread takes from the
        next block on, and destroys the previous one. */
    void publish (std::unique_ptr<Object> object)
    {
        const std::lock_guard<std::mutex> guard (mutex);

        for (;;)
        {
            auto expected = current.get();

            if (slot.compare_exchange_weak (expected, object.get()))
                break;

            std::this_thread::yield();
        }

        // The slot holds the new object now: the old one is out of the audio thread's reach.
        std::swap (current, object);
    }

    /** Audio thread: takes the current object for the block (null before the first publication). */
    Object* acquire() noexcept
    {
        audioHeld = slot.exchange (nullptr);
        return audioHeld;
    }

    /** Audio thread: puts the object taken by `acquire` back. */
    void release() noexcept
    {
        if (audioHeld != nullptr)
            slot.store (audioHeld);

        audioHeld = nullptr;
    }

    /** Puts the object back when the block ends. */
    struct ScopedAccess
    {
        explicit ScopedAccess (RealtimeObjectExchange& e) noexcept : exchange (e), object (e.acquire()) {}
        ~ScopedAccess() { exchange.release(); }
        ScopedAccess (const ScopedAccess&) = delete;
        ScopedAccess& operator= (const ScopedAccess&) = delete;

        RealtimeObjectExchange& exchange;
        Object* const object;
    };

private:
    std::unique_ptr<Object> current;
    std::atomic<Object*> slot { nullptr };
    std::mutex mutex;
    Object* audioHeld = nullptr;
};

} // namespace orbo
