#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <thread>
#include <unordered_map>
#include <utility>

namespace orbo
{
namespace detail
{
    /** The argument-free face of a signal: a connection disconnects itself through it, and the weak
        reference to it tells a connection whether its signal still exists. */
    class SignalBase
    {
    public:
        virtual ~SignalBase() = default;
        virtual void disconnect (std::uint64_t connectionId) = 0;

    protected:
        JUCE_DECLARE_WEAK_REFERENCEABLE (SignalBase)
    };
}

/** What `Signal::connect` returns. Its owner keeps it next to the state that the slot touches;
    destroying it disconnects the slot if the signal still exists. Move-only. */
class Connection
{
public:
    Connection() = default;
    Connection (juce::WeakReference<detail::SignalBase> signalToUse, std::uint64_t connectionId)
        : signal (std::move (signalToUse)), id (connectionId) {}

    Connection (Connection&& other) noexcept
        : signal (std::exchange (other.signal, nullptr)), id (other.id) {}

    Connection& operator= (Connection&& other) noexcept
    {
        if (this != &other)
        {
            disconnect();
            signal = std::exchange (other.signal, nullptr);
            id = other.id;
        }
        return *this;
    }

    ~Connection() { disconnect(); }

    /** Disconnects now; a connection whose signal is gone only lets go of its reference.
        The reference is let go of first: destroying the slot may destroy this connection's owner. */
    void disconnect()
    {
        const auto signalToDisconnect = std::exchange (signal, nullptr);

        if (auto* s = signalToDisconnect.get())
            s->disconnect (id);
    }

    bool isConnected() const { return signal.get() != nullptr; }
    std::uint64_t getId() const noexcept { return id; }

private:
    juce::WeakReference<detail::SignalBase> signal;
    std::uint64_t id = 0;

    JUCE_DECLARE_NON_COPYABLE (Connection)
};

/** A list of slots (callables) that an owner calls by emitting.

    Slots may connect, disconnect and emit from inside a slot: slots connected during an emission
    wait in a side table until the outermost emission ends (so the table being walked never
    rehashes), slots disconnected during an emission are skipped at once and erased when the
    outermost emission ends.

    One thread emits at a time. A signal emitted on the audio thread may still be connected to and
    disconnected from on the message thread: those changes wait (spinning) until no emission runs,
    and an emission that finds a change in progress is skipped and reports false, so the emitting
    thread never waits. Emitting allocates nothing of its own. */
template <typename... Args>
class Signal : public detail::SignalBase
{
public:
    using Slot = std::function<void (Args...)>;

    Signal() = default;

    ~Signal() override
    {
        jassert (! emitting); // a signal must not be destroyed by one of its own slots

        // The slots are taken out of the tables before they are destroyed: a slot's callable may
        // own a connection to this signal, whose destruction then finds empty tables.
        {
            auto doomedSlots = std::exchange (slots, {});
            auto doomedPendingSlots = std::exchange (pendingSlots, {});
        }

        masterReference.clear();
    }

    Connection connect (Slot callable)
    {
        SlotRecord record { std::move (callable), false };
        SlotTableAccess access (*this);
        const auto id = nextId++;
        auto& table = emitting ? pendingSlots : slots;
        table.emplace (id, std::move (record));
        return Connection { juce::WeakReference<detail::SignalBase> (this), id };
    }

    void disconnect (std::uint64_t connectionId) override
    {
        // Declared first so that it is destroyed after the slot tables are released: the
        // callable's destructor may reach this signal again (through a connection that it owns).
        typename SlotTable::node_type doomedSlot;

        SlotTableAccess access (*this);

        if (auto pending = pendingSlots.find (connectionId); pending != pendingSlots.end())
        {
            doomedSlot = pendingSlots.extract (pending);
            return;
        }

        auto slot = slots.find (connectionId);
        if (slot == slots.end())
            return;

        if (emitting)
            slot->second.disconnected = true;
        else
            doomedSlot = slots.extract (slot);
    }

    /** Calls every connected slot. Returns false only when the emission was skipped because
        another thread was changing the slot table at that moment. */
    bool emit (Args... args)
    {
        EmissionScope scope (*this);
        if (! scope.entered)
            return false;

        for (auto& [id, record] : slots)
            if (! record.disconnected)
                record.callable (args...);

        scope.completed = true;
        return true;
    }

    /** The stored slots, counting those connected during a running emission and those
        disconnected during it, which stay stored until it ends. On the owning thread. */
    std::size_t getNumSlots() const noexcept { return slots.size() + pendingSlots.size(); }

private:
    struct SlotRecord
    {
        Slot callable;
        bool disconnected = false;
    };

    using SlotTable = std::unordered_map<std::uint64_t, SlotRecord>;

    bool isEmittingOnThisThread() const noexcept
    {
        return emitterThread.load (std::memory_order_acquire) == std::this_thread::get_id();
    }

    /** Exclusive use of the slot tables for connect and disconnect. From inside a slot the
        emission already holds them. */
    struct SlotTableAccess
    {
        explicit SlotTableAccess (Signal& s) : signal (s), owns (! s.isEmittingOnThisThread())
        {
            if (owns)
                while (signal.busy.exchange (true, std::memory_order_acquire))
                    std::this_thread::yield();
        }

        ~SlotTableAccess()
        {
            if (owns)
                signal.busy.store (false, std::memory_order_release);
        }

        Signal& signal;
        const bool owns;
    };

    /** One emission: the outermost one takes the slot tables without waiting, and on leaving
        erases the slots disconnected meanwhile (unless a slot threw) and adopts the slots
        connected meanwhile. */
    struct EmissionScope
    {
        explicit EmissionScope (Signal& s) : signal (s), wasEmitting (s.isEmittingOnThisThread())
        {
            if (! wasEmitting)
            {
                if (signal.busy.exchange (true, std::memory_order_acquire))
                    return;

                signal.emitterThread.store (std::this_thread::get_id(), std::memory_order_release);
                signal.emitting = true;
            }
            entered = true;
        }

        ~EmissionScope()
        {
            if (! entered || wasEmitting)
                return;

            // A callable destroyed here may disconnect other slots of this signal; that only
            // sets their flags (the emission is still running), so the walk stays valid.
            if (completed)
                for (auto it = signal.slots.begin(); it != signal.slots.end();)
                    if (it->second.disconnected)
                        signal.slots.extract (it++);
                    else
                        ++it;

            if (! signal.pendingSlots.empty())
                signal.slots.merge (signal.pendingSlots);

            signal.emitting = false;
            signal.emitterThread.store (std::thread::id(), std::memory_order_release);
            signal.busy.store (false, std::memory_order_release);
        }

        Signal& signal;
        const bool wasEmitting;
        bool entered = false;
        bool completed = false;
    };

    SlotTable slots;
    SlotTable pendingSlots;
    std::uint64_t nextId = 0;
    bool emitting = false;
    std::atomic<bool> busy { false };
    std::atomic<std::thread::id> emitterThread {};
};

} // namespace orbo
