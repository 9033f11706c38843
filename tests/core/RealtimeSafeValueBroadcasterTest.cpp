/*
 * Checks a broadcaster whose store only records the latest value and whose timer callback
 * publishes it to subscribers when it differs, beyond a relative tolerance, from the last value
 * published. Each tick here is one period, so the order of stores and ticks decides what a
 * subscriber sees. A new broadcaster treats zero as already published.
 */
#include <gtest/gtest.h>
#include "core/RealtimeSafeValueBroadcaster.h"

#include <cmath>
#include <limits>
#include <vector>

namespace
{
    /** A broadcaster with one subscriber; `tick` stands in for the 16 ms timer. */
    struct BroadcasterFixture : testing::Test
    {
        void tick() { broadcaster.timerCallback(); }

        orbo::RealtimeSafeValueBroadcaster<float> broadcaster;
        std::vector<float> published;
        // Declared after the broadcaster and the vector, so both exist when it connects; members
        // are destroyed in reverse, so the connection goes before the broadcaster.
        orbo::Connection connection = broadcaster.signal.connect ([this] (float v) { published.push_back (v); });
    };

    const auto infinity = std::numeric_limits<float>::infinity();
}

TEST_F (BroadcasterFixture, StartsItsTimerAt16Milliseconds)
{
    EXPECT_TRUE (broadcaster.isTimerRunning());
    EXPECT_EQ (broadcaster.getTimerInterval(), 16);
}

TEST_F (BroadcasterFixture, StoringZeroAfterConstructionPublishesNothing)
{
    broadcaster.store (0.0f);
    tick();
    EXPECT_TRUE (published.empty());
}

TEST_F (BroadcasterFixture, AChangePublishesOnceAtTheNextTick)
{
    broadcaster.store (0.5f);
    EXPECT_TRUE (published.empty());
    tick();
    tick();
    EXPECT_EQ (published, std::vector<float> { 0.5f });
}

TEST_F (BroadcasterFixture, ADifferenceWithinTheRelativeToleranceIsNoChange)
{
    broadcaster.store (1.0f);
    tick();
    // One unit in the last place above 1.0 falls within the tolerance; 1.5 does not.
    broadcaster.store (std::nextafter (1.0f, 2.0f));
    tick();
    broadcaster.store (1.5f);
    tick();
    EXPECT_EQ (published, (std::vector<float> { 1.0f, 1.5f }));
}

TEST_F (BroadcasterFixture, OnlyTheLatestValueOfAPeriodIsPublished)
{
    broadcaster.store (0.3f);
    broadcaster.store (0.7f);
    tick();
    EXPECT_EQ (published, std::vector<float> { 0.7f });
}

TEST_F (BroadcasterFixture, InfinityPublishesOnce)
{
    broadcaster.store (infinity);
    tick();
    tick();
    EXPECT_EQ (published, std::vector<float> { infinity });
}

TEST_F (BroadcasterFixture, NotANumberPublishesOnEveryTickUntilAnotherValueIsStored)
{
    // NaN compares unequal to every value, itself included, so each tick sees a change until 0.25
    // replaces it; 0.25 then publishes once.
    broadcaster.store (std::numeric_limits<float>::quiet_NaN());
    tick();
    tick();
    broadcaster.store (0.25f);
    tick();
    tick();

    ASSERT_EQ (published.size(), 3u);
    EXPECT_TRUE (std::isnan (published[0]));
    EXPECT_TRUE (std::isnan (published[1]));
    EXPECT_EQ (published[2], 0.25f);
}

TEST (RealtimeSafeValueBroadcaster, ItsConnectionsAreInertOnceItIsDestroyed)
{
    auto broadcaster = std::make_unique<orbo::RealtimeSafeValueBroadcaster<float>>();
    auto connection = broadcaster->signal.connect ([] (float) {});
    broadcaster.reset();
    EXPECT_FALSE (connection.isConnected());
}
