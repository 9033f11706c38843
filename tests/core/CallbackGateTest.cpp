// The gate that keeps an instance's message-thread callbacks away from it while it is built or
// destroyed: an update asked for while building runs once the gate opens, none runs once it is
// closed, timers tick only while it is open, and an owner that goes takes its callbacks with it.

#include "MessageLoop.h"
#include "core/CallbackGate.h"

#include <gtest/gtest.h>

#include <memory>

namespace orbo::test::callback_gate
{

TEST (CallbackGate, AnUpdateRunsOnceOnlyWhileTheGateIsOpenAndOneAskedForWhileBuildingRunsOnOpening)
{
    CallbackGate gate (CallbackGate::State::building);
    int runs = 0;
    CallbackGate::AsyncUpdater update (gate, [&] { ++runs; });

    update.trigger();
    update.trigger();
    runPendingMessages();
    EXPECT_EQ (runs, 0);
    EXPECT_TRUE (update.isPending());

    gate.open();
    runPendingMessages();
    EXPECT_EQ (runs, 1);

    update.trigger();
    update.cancel();
    runPendingMessages();
    EXPECT_EQ (runs, 1);

    update.trigger();
    gate.close();
    runPendingMessages();
    EXPECT_EQ (runs, 1);
}

TEST (CallbackGate, AnUpdaterThatGoesWithARequestPendingRunsNothing)
{
    CallbackGate gate;
    int runs = 0;
    auto update = std::make_unique<CallbackGate::AsyncUpdater> (gate, [&] { ++runs; });

    update->trigger();
    update.reset();
    runPendingMessages();
    EXPECT_EQ (runs, 0);
}

TEST (CallbackGate, ATimerTicksOnlyWhileTheGateIsOpen)
{
    CallbackGate gate (CallbackGate::State::building);
    int ticks = 0;
    CallbackGate::Timer timer (gate, [&] { ++ticks; });
    timer.start (1);
    EXPECT_TRUE (timer.isRunning());

    runMessageLoop (50);
    EXPECT_EQ (ticks, 0);

    gate.open();
    EXPECT_TRUE (runMessageLoopUntil ([&] { return ticks > 0; }));

    gate.close();
    const auto ticksWhenClosed = ticks;
    runMessageLoop (50);
    EXPECT_EQ (ticks, ticksWhenClosed);
}

} // namespace orbo::test::callback_gate
