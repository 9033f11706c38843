/*
 * Tests the step-column arithmetic. displayColumn maps a step index and a nudge to a column modulo
 * the step count, stepIndexForColumn does the reverse, wrap copes with a count of zero, and
 * stepIndexOf counts only the STEP children of a track.
 */
#include <gtest/gtest.h>
#include "core/Identifiers.h"
#include "editor/sequencer/StepColumns.h"

#include <limits>

namespace columns = orbo::vintor::step_columns;
namespace ids = orbo::vintor::ids;

TEST (StepColumns, NudgeRotatesStepsThroughTheColumnsForAnyStoredInteger)
{
    struct Case { int stepIndex; int nudge; int column; };
    // Column is (step + nudge) mod 16, kept non-negative: 13 + 3 gives 0 and 0 - 1 gives 15.
    const Case cases[] = {
        { 0, 0, 0 }, { 15, 0, 15 },
        { 15, 1, 0 }, { 0, 1, 1 },
        { 0, 3, 3 }, { 13, 3, 0 },
        { 0, -1, 15 }, { 0, -16, 0 }, { 5, 16, 5 },
        { 3, std::numeric_limits<int>::max(), (int) ((3LL + std::numeric_limits<int>::max()) % 16) },
        { 3, std::numeric_limits<int>::min(), (int) (((3LL + std::numeric_limits<int>::min()) % 16 + 16) % 16) },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (columns::displayColumn (c.stepIndex, c.nudge, 16), c.column) << c.stepIndex << " nudge " << c.nudge;
        // Each case is also checked in reverse, so the two functions stay inverses of each other.
        EXPECT_EQ (columns::stepIndexForColumn (c.column, c.nudge, 16), c.stepIndex) << c.stepIndex << " nudge " << c.nudge;
    }

    EXPECT_EQ (columns::wrap (-5, 0), 0) << "no steps: no column to divide by";
}

TEST (StepColumns, StepIndexCountsOnlyStepChildren)
{
    juce::ValueTree track (ids::TRACK);
    // CC children placed between the steps are skipped when counting, and a STEP with no parent
    // gives -1.
    track.appendChild (juce::ValueTree (ids::CC), nullptr);
    juce::ValueTree first (ids::STEP), second (ids::STEP);
    track.appendChild (first, nullptr);
    track.appendChild (juce::ValueTree (ids::CC), nullptr);
    track.appendChild (second, nullptr);

    EXPECT_EQ (columns::stepIndexOf (first), 0);
    EXPECT_EQ (columns::stepIndexOf (second), 1);
    EXPECT_EQ (columns::stepIndexOf (juce::ValueTree (ids::STEP)), -1);
}
