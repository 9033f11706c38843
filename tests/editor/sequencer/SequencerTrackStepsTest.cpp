/*
 * Tests one track's row of sixteen step components and how the mouse and the step nudge act on it.
 * The fixture builds the row for one track with that track's play head and shows it in a
 * TestWindow so mouse events reach it. Clicks, drags and the wheel change steps through the undo
 * manager. The nudge rotates which step sits in which column, and cell(column) reads the
 * components in display order, which is what the nudge changes.
 */
#include "SequencerEditorFixture.h"
#include "editor/sequencer/SequencerGUIState.h"
#include "editor/sequencer/SequencerTrackSteps.h"
#include "ui/GuiTest.h"

namespace orbo
{
namespace
{
    using orbo::test::TestWindow;

    /** The Kick row, 680 x 38, in a window. */
    struct StepRow : orbo::test::SequencerEditorFixture
    {
        void build (int trackIndex = 0)
        {
            // The play head is picked by the same index as the track.
            row = std::make_unique<vintor::SequencerTrackSteps> (guiState(), track (trackIndex), sequencerState().getTrackPlayHeads()[(std::size_t) trackIndex], undoManager());
            row->setBounds (0, 0, 680, 38);
            window = std::make_unique<TestWindow> (*row);
        }

        vintor::SequencerStepComponent& cell (int column)
        {
            // The components are walked in column order, so the column must be below the step
            // count.
            return *std::next (row->getStepComponents().begin(), column)->get();
        }

        juce::Point<float> centreOfColumn (int column)
        {
            return cell (column).getBounds().getCentre().toFloat();
        }

        std::unique_ptr<vintor::SequencerTrackSteps> row;
        std::unique_ptr<TestWindow> window;
    };
}

TEST_F (StepRow, AClickTogglesAStepInOneUndoStepAndSelectsItsTrack)
{
    ORBO_REQUIRE_DISPLAY();
    build (2);
    const auto before = sequenceXml();

    window->click (*row, centreOfColumn (3));

    EXPECT_TRUE (step (2, 3)->isEnabled.get());
    EXPECT_EQ (guiState().selectedTrackIndex.get(), 2);
    expectOneUndoRestores (before);
    // After the single undo nothing is left, so the click made exactly one transaction.
    EXPECT_FALSE (undoManager().canUndo());
}

TEST_F (StepRow, ADragPaintsThePressedStepsNewStateAsOneUndoStep)
{
    ORBO_REQUIRE_DISPLAY();
    build();
    // Step 6 is already enabled, to show that a drag sets steps to one state and does not toggle
    // each one.
    step (0, 6)->isEnabled = true;
    undoManager().clearUndoHistory();
    const auto before = sequenceXml();

    // Pressing on the disabled step 2 paints every step from 2 to 7 enabled.
    window->drag (*row, centreOfColumn (2), centreOfColumn (7), 10);

    for (int i = 0; i < 16; ++i)
        EXPECT_EQ (step (0, i)->isEnabled.get(), i >= 2 && i <= 7) << i;

    expectOneUndoRestores (before);

    step (0, 4)->isEnabled = true;
    window->drag (*row, centreOfColumn (4), centreOfColumn (5), 3);
    EXPECT_FALSE (step (0, 4)->isEnabled.get()) << "a drag that starts on an enabled step clears";
    EXPECT_FALSE (step (0, 5)->isEnabled.get());
}

TEST_F (StepRow, TheWheelChangesTheVelocityOfEnabledStepsOnly)
{
    ORBO_REQUIRE_DISPLAY();
    build();
    step (0, 1)->isEnabled = true;
    step (0, 1)->velocity = 0.9f;
    undoManager().clearUndoHistory();

    // Adding 0.4 to a velocity of 0.9 stops at 1.0.
    window->wheel (*row, centreOfColumn (1), 0.4f);
    EXPECT_FLOAT_EQ (step (0, 1)->velocity.get(), 1.0f);
    EXPECT_TRUE (undoManager().canUndo());

    const auto before = sequenceXml();
    window->wheel (*row, centreOfColumn (2), 0.4f);
    EXPECT_EQ (sequenceXml(), before) << "a disabled step keeps its velocity";
}

TEST_F (StepRow, TheNudgeRotatesTheStepsThroughTheColumnsAndMovesThePlayingStep)
{
    ORBO_REQUIRE_DISPLAY();
    build();
    const auto* stepZero = &cell (0);
    const auto* stepFifteen = &cell (15);

    // Columns come in groups of four: 41 pixels apart inside a group and 50 between groups, for
    // example 123 to 173.
    const std::vector<int> columnX { 0, 41, 82, 123, 173, 214, 255, 296, 346, 387, 428, 469, 519, 560, 601, 642 };

    struct Case { int nudge; int columnOfStepZero; int columnOfStepFifteen; };
    // A nudge of 33 acts like 1 (33 mod 16), and a nudge of 1 moves step 15 round to column 0.
    for (const auto& c : { Case { 1, 1, 0 }, Case { -1, 15, 14 }, Case { 33, 1, 0 }, Case { 0, 0, 15 } })
    {
        track (0)->stepNudge = c.nudge;
        // The same component object changes column, so the row reorders its components and does
        // not rebuild them.
        EXPECT_EQ (&cell (c.columnOfStepZero), stepZero) << c.nudge;
        EXPECT_EQ (&cell (c.columnOfStepFifteen), stepFifteen) << c.nudge;
        EXPECT_EQ (stepZero->getX(), columnX[(std::size_t) c.columnOfStepZero]);
    }

    track (0)->stepNudge = 1;
    auto& playHead = sequencerState().getTrackPlayHeads()[0];
    playHead.isPlaying = true;
    // The play head counts columns: with nudge 1, column 1 holds step 0.
    playHead.currentStep = 1;
    row->updateCurrentStep();
    EXPECT_TRUE (step (0, 0)->isCurrentStep) << "column 1 shows step 0";
    EXPECT_FALSE (step (0, 1)->isCurrentStep);

    playHead.isPlaying = false;
    row->updateCurrentStep();
    EXPECT_FALSE (step (0, 0)->isCurrentStep);
}

TEST_F (StepRow, TheHandleSitsOnTheLastStepAndItsDragSetsIt)
{
    ORBO_REQUIRE_DISPLAY();
    build();
    track (0)->lastStep = 7;
    // The 7-pixel handle ends at 334, 38 pixels after column 7's left edge at 296.
    EXPECT_EQ (row->getLastStepIndicator().getBounds(), juce::Rectangle<int> (327, 0, 7, 38));

    struct Case { float x; int lastStep; };
    // The cases run in order, and each drag starts from wherever the previous one left the handle.
    for (const auto& c : { Case { 300.0f, 6 }, Case { 186.0f, 6 }, Case { 10.0f, 6 }, Case { 679.0f, 15 }, Case { 200.0f, 4 } })
    {
        auto& handle = row->getLastStepIndicator();
        window->drag (*row, handle.getBounds().getCentre().toFloat(), { c.x, 19.0f }, 1);
        EXPECT_EQ (track (0)->lastStep.get(), c.lastStep) << c.x;
    }

    // Stored values outside 0 to 15 still keep the handle inside the row.
    for (const auto lastStep : { -1, 40, -7 })
    {
        track (0)->lastStep = lastStep;
        EXPECT_TRUE (row->getLocalBounds().contains (row->getLastStepIndicator().getBounds())) << lastStep;
    }
}

} // namespace orbo
