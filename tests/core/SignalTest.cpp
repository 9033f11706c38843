/*
 * Tests orbo::Signal and the Connection handles that connect returns: ids, argument passing,
 * disconnecting by handle or by id, and what happens when slots connect, disconnect, nest
 * emissions or throw during an emission. The tests show that a slot disconnected during an
 * emission stays stored until that emission ends, and that a slot connected during one waits for
 * the next. Destroying or overwriting a Connection disconnects it, and a Connection that outlives
 * its Signal becomes inert. emit returns true when it completes; the concurrency test shows it
 * returning false, calling no slot, when it meets a connect or disconnect on another thread.
 */
#include <gtest/gtest.h>
#include "core/Signal.h"

#include <atomic>
#include <iostream>
#include <memory>
#include <numeric>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace
{
    using orbo::Connection;
    using orbo::Signal;
}

TEST (Signal, IdsStartAtZeroAndAreNeverReused)
{
    Signal<> signal;
    auto first = signal.connect ([] {});
    auto second = signal.connect ([] {});
    EXPECT_EQ (first.getId(), 0u);
    EXPECT_EQ (second.getId(), 1u);

    second.disconnect();
    auto third = signal.connect ([] {});
    // Id 1 was freed, yet the next id is 2: ids come from a counter, not from a free list.
    EXPECT_EQ (third.getId(), 2u);
}

TEST (Signal, EmittingWithoutSlotsDoesNothing)
{
    Signal<int> signal;
    // With nothing to call, an emission still completes and reports true.
    EXPECT_TRUE (signal.emit (1));
    EXPECT_EQ (signal.getNumSlots(), 0u);
}

TEST (Signal, SlotsReceiveTheArguments)
{
    Signal<int, const std::string&> signal;
    int total = 0;
    std::string text;
    auto a = signal.connect ([&] (int x, const std::string& s) { total += x; text += s; });
    auto b = signal.connect ([&] (int x, const std::string&) { total += 10 * x; });

    signal.emit (2, "two");
    // Slot a adds 2 and slot b adds 10 * 2 = 20, giving 22; only a appends to the text.
    EXPECT_EQ (total, 22);
    EXPECT_EQ (text, "two");
}

TEST (Signal, DisconnectingTwiceOrAnUnknownIdDoesNothing)
{
    Signal<> signal;
    int calls = 0;
    auto kept = signal.connect ([&] { ++calls; });
    auto dropped = signal.connect ([] {});

    const auto droppedId = dropped.getId();
    dropped.disconnect();
    // The second disconnect, the disconnect by the old id and the one by the unknown id 12345 all
    // leave the remaining slot untouched.
    dropped.disconnect();
    signal.disconnect (droppedId);
    signal.disconnect (12345);

    EXPECT_FALSE (dropped.isConnected());
    EXPECT_TRUE (kept.isConnected());
    EXPECT_EQ (signal.getNumSlots(), 1u);
    signal.emit();
    EXPECT_EQ (calls, 1);
}

TEST (Signal, DestroyingOrMovingOverAConnectionDisconnectsIt)
{
    Signal<> signal;
    int calls = 0;
    {
        auto scoped = signal.connect ([&] { ++calls; });
        auto moved = std::move (scoped);
        // The move hands the slot over without disconnecting it, so the slot count stays 1.
        EXPECT_FALSE (scoped.isConnected());
        EXPECT_EQ (signal.getNumSlots(), 1u);

        // Assigning over a live Connection disconnects its old slot, so the count stays 1: one
        // slot removed, one added.
        moved = signal.connect ([] {});
        EXPECT_EQ (signal.getNumSlots(), 1u);
    }

    // Leaving the scope destroyed `moved`, the only live handle, so no slot is left.
    EXPECT_EQ (signal.getNumSlots(), 0u);
    signal.emit();
    EXPECT_EQ (calls, 0);
}

TEST (Signal, ASlotThatDisconnectsItselfIsRemovedWhenTheEmissionEnds)
{
    Signal<> signal;
    int calls = 0;
    Connection self;
    self = signal.connect ([&]
    {
        ++calls;
        self.disconnect();
        EXPECT_EQ (signal.getNumSlots(), 1u); // still stored: the emission stands on it
    });

    signal.emit();
    // The removal is carried out once the emission that the slot was running in has ended.
    EXPECT_EQ (signal.getNumSlots(), 0u);
    signal.emit();
    EXPECT_EQ (calls, 1);
}

TEST (Signal, ASlotDisconnectedByAnEarlierSlotIsNotCalled)
{
    // Whichever slot runs first disconnects the other: exactly one of them runs.
    Signal<> signal;
    int calls = 0;
    Connection a, b;
    a = signal.connect ([&] { ++calls; b.disconnect(); });
    b = signal.connect ([&] { ++calls; a.disconnect(); });

    signal.emit();
    EXPECT_EQ (calls, 1);
    // The slot disconnected by the other is dropped when the emission ends, leaving one stored.
    EXPECT_EQ (signal.getNumSlots(), 1u);
}

TEST (Signal, AConnectionThatOutlivesItsSignalIsInert)
{
    auto signal = std::make_unique<Signal<int>>();
    auto connection = signal->connect ([] (int) {});
    EXPECT_TRUE (connection.isConnected());

    signal.reset();
    EXPECT_FALSE (connection.isConnected());
    // Disconnecting an inert Connection must not reach the destroyed signal.
    connection.disconnect();
}

TEST (Signal, DestroyingASignalWithLiveConnectionsLeavesNoCallableBehind)
{
    auto state = std::make_shared<int> (0);
    std::vector<Connection> connections;
    {
        Signal<> signal;
        for (int i = 0; i < 3; ++i)
            connections.push_back (signal.connect ([state] { ++*state; }));

        // Three copies of `state` are captured in the stored slots, plus the local pointer, giving
        // 4.
        EXPECT_EQ (state.use_count(), 4);
    }

    // Destroying the signal destroyed its stored callables even though their Connections still
    // exist.
    EXPECT_EQ (state.use_count(), 1);
    connections.clear();
}

namespace
{
    /** An object kept alive only by the slot that its own connection holds: destroying the slot
        destroys the object and, with it, the connection that is disconnecting. */
    struct SelfOwningListener
    {
        Connection connection;

        static std::weak_ptr<SelfOwningListener> connectTo (Signal<>& signal)
        {
            auto listener = std::make_shared<SelfOwningListener>();
            // The slot captures the shared_ptr, so the slot is the listener's only owner, while
            // the listener holds the Connection to that same slot.
            listener->connection = signal.connect ([listener] {});
            return listener;
        }
    };
}

TEST (Signal, ASlotThatOwnsItsOwnConnectionCanBeDisconnectedAndDestroyed)
{
    Signal<> signal;

    auto listener = SelfOwningListener::connectTo (signal);
    // The temporary from lock() keeps the listener alive until the statement ends; after that, the
    // removed slot was its last owner.
    listener.lock()->connection.disconnect();
    EXPECT_TRUE (listener.expired());
    EXPECT_EQ (signal.getNumSlots(), 0u);

    auto other = SelfOwningListener::connectTo (signal);
    std::weak_ptr<SelfOwningListener> survivor;
    {
        Signal<> shortLived;
        survivor = SelfOwningListener::connectTo (shortLived);
    }
    // Destroying shortLived destroyed its slot and with it the listener, while `other` stays alive
    // because `signal` still holds its slot.
    EXPECT_TRUE (survivor.expired());
    EXPECT_FALSE (other.expired());
}

TEST (Signal, ConnectingManySlotsDuringAnEmissionCallsEveryOtherSlotExactlyOnce)
{
    Signal<> signal;
    std::vector<int> calls (4, 0);
    std::vector<Connection> connections;
    int newSlotCalls = 0;
    bool grown = false;

    for (size_t i = 0; i < calls.size(); ++i)
        connections.push_back (signal.connect ([&, i]
        {
            ++calls[i];

            // The exchange lets only the first slot to run add the thousand new slots.
            if (! std::exchange (grown, true))
                for (int n = 0; n < 1000; ++n)
                    connections.push_back (signal.connect ([&] { ++newSlotCalls; }));
        }));

    signal.emit();
    EXPECT_EQ (calls, std::vector<int> (4, 1));
    EXPECT_EQ (newSlotCalls, 0); // they wait until the emission ends
    // The 4 original slots plus the 1000 added during the emission; the new ones were stored but
    // not called.
    EXPECT_EQ (signal.getNumSlots(), 1004u);

    signal.emit();
    EXPECT_EQ (calls, std::vector<int> (4, 2));
    EXPECT_EQ (newSlotCalls, 1000);
}

TEST (Signal, ASlotConnectedAndDisconnectedDuringAnEmissionIsNeverCalled)
{
    Signal<> signal;
    int lateCalls = 0;
    auto first = signal.connect ([&]
    {
        // `late` is destroyed when this slot returns, so it is connected and disconnected within
        // the same emission; the slot count stays 1 after both emissions.
        auto late = signal.connect ([&] { ++lateCalls; });
    });

    signal.emit();
    signal.emit();
    EXPECT_EQ (lateCalls, 0);
    EXPECT_EQ (signal.getNumSlots(), 1u);
}

TEST (Signal, ANestedEmissionDoesNotEraseTheSlotThatTheOuterEmissionStandsOn)
{
    Signal<int> signal;
    std::vector<int> outerCalls (3, 0);
    int innerCalls = 0;
    Connection nesting;
    std::vector<Connection> others;

    // The slot keeps 1000 sevens by value; if the inner clean-up freed the running slot, the
    // accumulate below would read destroyed state instead of giving 7000.
    const std::vector<int> ownState (1000, 7);
    nesting = signal.connect ([&, ownState] (int depth)
    {
        if (depth > 0)
            return;

        nesting.disconnect();
        // The inner emission calls only the three other slots, since nesting was disconnected just
        // before it; this gives innerCalls 3.
        signal.emit (1);

        // The inner emission ended, but its clean-up left this running slot alone.
        EXPECT_EQ (signal.getNumSlots(), 4u);
        EXPECT_EQ (std::accumulate (ownState.begin(), ownState.end(), 0), 7000);
    });

    for (size_t i = 0; i < outerCalls.size(); ++i)
        others.push_back (signal.connect ([&, i] (int depth)
        {
            if (depth == 0)
                ++outerCalls[i];
            else
                ++innerCalls;
        }));

    EXPECT_TRUE (signal.emit (0));
    EXPECT_EQ (outerCalls, std::vector<int> (3, 1));
    EXPECT_EQ (innerCalls, 3);
    // Once the outer emission ends, the disconnected nesting slot is removed, leaving the three
    // others.
    EXPECT_EQ (signal.getNumSlots(), 3u);
}

TEST (Signal, AnExceptionFromASlotReachesTheEmitterAndLeavesTheSignalUsable)
{
    Signal<bool> signal;
    int calls = 0;
    Connection thrower, victim;
    thrower = signal.connect ([&] (bool shouldThrow)
    {
        if (! shouldThrow)
            return;

        victim.disconnect();
        throw std::runtime_error ("slot failed");
    });
    victim = signal.connect ([&] (bool) { ++calls; });

    EXPECT_THROW (signal.emit (true), std::runtime_error);
    const int callsBeforeThrow = calls;

    // Not emitting any more: a new slot goes straight into the table and the next emission calls it.
    int lateCalls = 0;
    auto late = signal.connect ([&] (bool) { ++lateCalls; });
    EXPECT_TRUE (signal.emit (false));
    EXPECT_EQ (lateCalls, 1);
    EXPECT_EQ (calls, callsBeforeThrow); // the slot disconnected before the throw stays silent
    // The thrower and late remain; victim was removed after the throw ended the emission.
    EXPECT_EQ (signal.getNumSlots(), 2u);
}

TEST (Signal, AnExceptionFromANestedEmissionPassesThroughTheOuterOne)
{
    Signal<int> signal;
    auto slot = signal.connect ([&] (int depth)
    {
        if (depth == 0)
            signal.emit (1);
        else
            throw std::logic_error ("inner");
    });

    // Each emit(0) nests an emit(1) that throws; repeating it shows that an exception leaving both
    // levels does not stop later emissions, and a direct emit(1) throws as well.
    EXPECT_THROW (signal.emit (0), std::logic_error);
    EXPECT_THROW (signal.emit (0), std::logic_error);
    EXPECT_THROW (signal.emit (1), std::logic_error);
}

TEST (Signal, AnEmptyCallableRaisesBadFunctionCall)
{
    Signal<> signal;
    // An empty std::function is stored as a slot, and calling it raises std::bad_function_call.
    auto connection = signal.connect ({});
    EXPECT_THROW (signal.emit(), std::bad_function_call);
    connection.disconnect();
    EXPECT_TRUE (signal.emit());
}

namespace
{
    /** What an editor object keeps: plain state that only its slot touches, and the connection,
        declared after the state so that it is disconnected first. */
    struct Listener
    {
        std::vector<float> received;
        Connection connection;
    };
}

// One thread emits in a loop (as the audio thread emits a modulation target's change signal)
// while another connects and disconnects listeners whose slots write their own plain state. The
// emitting thread never waits; an emission that meets a connect or disconnect is skipped.
TEST (SignalConcurrency, EmittingWhileAnotherThreadConnectsAndDisconnects)
{
    Signal<float> signal;
    // Only the emitter thread's emissions write this, and it is read after join.
    int permanentCalls = 0;
    auto permanent = signal.connect ([&] (float) { ++permanentCalls; });

    std::atomic<bool> stop { false };
    std::atomic<int> completedEmissions { 0 };
    int skippedEmissions = 0;

    std::thread emitter ([&]
    {
        // stop is only polled as a flag; the join below is what orders the emitter's writes before
        // the checks.
        for (float value = 0.0f; ! stop.load (std::memory_order_relaxed); value += 1.0f)
        {
            if (signal.emit (value))
                ++completedEmissions;
            else
                ++skippedEmissions;
        }
    });

    size_t totalReceived = 0;
    for (int round = 0; round < 2000; ++round)
    {
        auto listener = std::make_unique<Listener>();
        listener->received.reserve (16);
        // The slot holds a raw pointer to the Listener, so it relies on the connection being
        // destroyed, and so disconnected, before `received`.
        listener->connection = signal.connect ([state = listener.get()] (float v) { state->received.push_back (v); });

        // Even rounds yield to give the emitter a chance to run; rounds that are multiples of 3
        // disconnect explicitly, and the rest disconnect when the listener is reset. For example,
        // round 0 does both, round 1 neither and round 3 only the disconnect.
        if (round % 2 == 0)
            std::this_thread::yield();

        if (round % 3 == 0)
        {
            listener->connection.disconnect();
            totalReceived += listener->received.size(); // safe: the slot can no longer run
        }

        listener.reset();
    }

    // On a loaded machine the emitter may not have run yet; let it complete one emission.
    while (completedEmissions.load() == 0)
        std::this_thread::yield();

    stop = true;
    emitter.join();

    // Every listener is gone; only the permanent slot remains.
    EXPECT_EQ (signal.getNumSlots(), 1u);
    // The permanent slot ran exactly once per completed emission, so a skipped emission called no
    // slot.
    EXPECT_EQ (permanentCalls, completedEmissions);
    EXPECT_GT (completedEmissions, 0);
    std::cout << "emissions: " << completedEmissions.load() << " completed, " << skippedEmissions
              << " skipped; listeners received " << totalReceived << " values\n";
}
