/*
 * Checks where stepColumnBounds puts step columns 38 pixels wide, and how layOutStepColumns places
 * components and an overlay on those columns.
 */
#include <gtest/gtest.h>
#include "editor/LayOutStepColumns.h"

using orbo::vintor::layOutStepColumns;
using orbo::vintor::stepColumnBounds;

TEST (StepColumns, SixteenColumnsGroupInBeatsAndEndAt680)
{
    const auto columns = stepColumnBounds (16, 1000, 20);
    ASSERT_EQ (columns.size(), 16u);

    // Columns are 41 apart within a beat (38 wide plus a gap of 3) and 50 apart across a beat, so
    // column 15 ends at 642 + 38 = 680 however wide the space.
    const int expectedX[] = { 0, 41, 82, 123, 173, 214, 255, 296, 346, 387, 428, 469, 519, 560, 601, 642 };
    for (size_t i = 0; i < 16; ++i)
    {
        EXPECT_EQ (columns[i], juce::Rectangle<int> (expectedX[i], 0, 38, 20)) << "column " << i;
    }
    EXPECT_EQ (columns.back().getRight(), 680);
    EXPECT_EQ (stepColumnBounds (4, 1000, 20).back().getRight(), 161);
}

TEST (StepColumns, ANarrowSpaceShrinksTheLastColumnsToNothing)
{
    // 100 pixels: 38 + 3 + 38 + 3 leaves 18 for the third column and nothing after it.
    const auto columns = stepColumnBounds (4, 100, 10);
    EXPECT_EQ (columns[0], juce::Rectangle<int> (0, 0, 38, 10));
    EXPECT_EQ (columns[1], juce::Rectangle<int> (41, 0, 38, 10));
    EXPECT_EQ (columns[2], juce::Rectangle<int> (82, 0, 18, 10));
    EXPECT_EQ (columns[3].getWidth(), 0);
    EXPECT_LE (columns[3].getX(), 100);

    // No width at all leaves every column empty.
    for (const auto& c : stepColumnBounds (16, 0, 10))
        EXPECT_EQ (c.getWidth(), 0);
}

TEST (StepColumns, PlacesComponentsAndTheOverlayOnItsColumn)
{
    std::vector<std::unique_ptr<juce::Component>> steps;
    for (int i = 0; i < 8; ++i)
        steps.push_back (std::make_unique<juce::Component>());
    juce::Component marker;

    // The overlay names column 5, so the marker takes step 5's bounds.
    layOutStepColumns (steps.begin(), steps.end(), 680, 30, orbo::vintor::StepColumnOverlay { &marker, 5 });

    // Step 4 opens the second beat at 123 + 38 + 12 = 173.
    EXPECT_EQ (steps[4]->getBounds(), juce::Rectangle<int> (173, 0, 38, 30));
    EXPECT_EQ (steps[7]->getBounds(), juce::Rectangle<int> (296, 0, 38, 30));
    EXPECT_EQ (marker.getBounds(), steps[5]->getBounds());
}
