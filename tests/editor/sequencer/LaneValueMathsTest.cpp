/*
 * Checks the lane value helpers: pointer height to value, snapping, and wheel steps. Bipolar lanes
 * run from -1 to 1 and unipolar lanes from 0 to 1.
 */
#include <gtest/gtest.h>
#include "editor/sequencer/LaneValueMaths.h"

namespace lane = orbo::vintor::lane_values;

TEST (LaneValueMaths, PointerHeightGivesTheSnappedValueOfTheBar)
{
    struct Case { int y; bool bipolar; float expected; };
    // With a bar 100 high, a bipolar bar has 1 at the top and 0 at y 50. A y of 44 gives 0.12,
    // while 46 lands close enough to the centre to snap to 0. Pointers above or below the bar
    // clamp to the ends, and unipolar y 95 (0.05) snaps to 0.
    const Case cases[] = {
        { 0, true, 1.0f }, { 50, true, 0.0f }, { 44, true, 0.12f }, { 46, true, 0.0f }, { 99, true, -0.98f },
        { -30, true, 1.0f }, { 180, true, -1.0f },
        { 0, false, 1.0f }, { 95, false, 0.0f }, { 50, false, 0.5f }, { 120, false, 0.0f },
    };

    for (const auto& c : cases)
        EXPECT_NEAR (lane::snapValue (lane::valueFromPointer (c.y, 100, c.bipolar)), c.expected, 1.0e-6f)
            << "y " << c.y << (c.bipolar ? " bipolar" : " unipolar");

    EXPECT_EQ (lane::valueFromPointer (3, 0, true), -1.0f) << "a bar without height divides by nothing";
}

TEST (LaneValueMaths, WheelMovesByHalfTheDeltaWithinTheRange)
{
    // Half the delta is added: 0.5 + 0.05 = 0.55. A sum of 0.98 + 0.05 clamps to 1, and a bipolar
    // -0.9 - 0.25 clamps to -1.
    EXPECT_NEAR (lane::valueAfterWheel (0.5f, 0.1f, false), 0.55f, 1.0e-6f);
    EXPECT_EQ (lane::valueAfterWheel (0.98f, 0.1f, false), 1.0f);
    EXPECT_EQ (lane::valueAfterWheel (0.01f, 0.1f, false), 0.0f) << "0.06 snaps to 0";
    EXPECT_EQ (lane::valueAfterWheel (-0.9f, -0.5f, true), -1.0f);
}
