/*
 * Builds a SequencerModulationTrackLane for the Kick track from a getter and setter pair, over
 * step velocity or over controller 102 through the lane's static accessors. It drives the lane
 * with clicks, strokes and the wheel. The tests trace how the pointer height becomes a snapped
 * value and that the first controller write creates a value tagged with the step's controller id.
 * They check that a stroke is one undo step, that wheel steps wait for the loop, how bars of a
 * cleared track paint, and that a nudge reorders bars in place.
 */
#include "SequencerEditorFixture.h"
#include "editor/sequencer/SequencerGUIState.h"
#include "editor/sequencer/SequencerModulationTrackLane.h"
#include "editor/sequencer/SequencerTrackSelector.h"
#include "ui/ColourKind.h"
#include "ui/GuiTest.h"

namespace orbo
{
namespace
{
    using Lane = vintor::SequencerModulationTrackLane;

    /** The Kick track's M1 lane (controller 102) or velocity lane, 680 x 100, in a window. */
    struct ValueLane : orbo::test::SequencerEditorFixture
    {
        void build (vintor::TrackLane kind)
        {
            window.reset(); // the window of an earlier lane goes before that lane
            if (kind == vintor::TrackLane::velocity)
                lane = std::make_unique<Lane> (kind, track (0),
                                               [] (std::shared_ptr<step_sequencer::Step> s) { return s->velocity.get(); },
                                               [] (std::shared_ptr<step_sequencer::Step> s, float v) { s->velocity = v; },
                                               guiState(), undoManager());
            else
                lane = std::make_unique<Lane> (kind, track (0),
                                               [] (std::shared_ptr<step_sequencer::Step> s) { return Lane::getStepControllerValue (*s, 102); },
                                               [] (std::shared_ptr<step_sequencer::Step> s, float v) { Lane::setStepControllerValue (*s, 102, v); },
                                               guiState(), undoManager());

            lane->setBounds (0, 0, 680, 100);
            orbo::test::ignoreXErrors();
            window = std::make_unique<orbo::test::TestWindow> (*lane);
        }

        // Walks the step components in their current order. After a nudge that order is the
        // display order, not the step order.
        vintor::StepModulationComponent& bar (int column) { return **std::next (lane->getStepComponents().begin(), column); }
        // Bar bounds are relative to the lane, so this point is in lane coordinates at the bar's
        // centre x.
        juce::Point<float> at (int column, float y) { return { (float) bar (column).getBounds().getCentreX(), y }; }

        float m1 (int stepIndex) { return Lane::getStepControllerValue (*step (0, stepIndex), 102); }

        std::unique_ptr<Lane> lane;
        std::unique_ptr<orbo::test::TestWindow> window;
    };
}

TEST_F (ValueLane, APressWritesTheSnappedValueAtThePointersHeight)
{
    ORBO_REQUIRE_DISPLAY();
    build (vintor::TrackLane::modulation1);

    struct Case { float y; float value; };
    // On the 100-high modulation lane the values fit (50 - y) / 50, centred at y = 50. For
    // example, y = 44 gives 0.12, which stays, and y = 46 gives 0.08, which is expected to snap to
    // 0.
    for (const auto& c : { Case { 0.0f, 1.0f }, Case { 44.0f, 0.12f }, Case { 46.0f, 0.0f }, Case { 99.0f, -0.98f }, Case { 50.0f, 0.0f } })
    {
        window->click (*lane, at (2, c.y));
        orbo::test::runPendingMessages();
        EXPECT_NEAR (m1 (2), c.value, 1.0e-6f) << c.y;
    }

    build (vintor::TrackLane::velocity);
    window->click (*lane, at (1, 95.0f));
    orbo::test::runPendingMessages();
    EXPECT_EQ (step (0, 1)->velocity.get(), 0.0f) << "0.05 snaps to 0";
}

TEST_F (ValueLane, TheFirstWriteCreatesTheLaneValueAndUndoLeavesItReadingZero)
{
    ORBO_REQUIRE_DISPLAY();
    build (vintor::TrackLane::modulation1);
    const auto controllerId = step (0, 4)->getControllerId (102);
    ASSERT_TRUE (controllerId.isNotEmpty());
    // The step has a controller id for 102 before any write, but no value tree for it yet.
    ASSERT_FALSE (step (0, 4)->getCCValueTree (102).isValid());

    // y = 25 gives (50 - 25) / 50 = 0.5.
    window->click (*lane, at (4, 25.0f));
    orbo::test::runPendingMessages();

    const auto value = step (0, 4)->getCCValueTree (102);
    ASSERT_TRUE (value.isValid());
    EXPECT_EQ (value[ids::controllerId].toString(), controllerId);
    EXPECT_NEAR ((float) value[ids::controllerValue], 0.5f, 1.0e-6f);

    undoManager().undo();
    // The undo removes the created value, and reading falls back to 0.
    EXPECT_EQ (m1 (4), 0.0f);
}

TEST_F (ValueLane, AStrokeAcrossColumnsIsOneUndoStepAndSkipsTheGaps)
{
    ORBO_REQUIRE_DISPLAY();
    build (vintor::TrackLane::velocity);
    const auto before = sequenceXml();

    window->press (*lane, at (3, 50.0f));
    for (int column = 4; column <= 7; ++column)
    {
        // On the velocity lane the values fit 1 - y / 100. The press at y = 50 gives 0.5, and y =
        // 20, 30, 40 and 50 on columns 4 to 7 give 0.8, 0.7, 0.6 and 0.5.
        window->moveTo (*lane, at (column, 20.0f + 10.0f * (float) (column - 4)));
        orbo::test::runPendingMessages();
    }
    window->moveTo (*lane, { 337.0f, 90.0f }); // the gap after the eighth column
    orbo::test::runPendingMessages();
    window->release (*lane, { 337.0f, 90.0f });

    EXPECT_NEAR (step (0, 3)->velocity.get(), 0.5f, 1.0e-6f);
    for (int column = 4; column <= 7; ++column)
        EXPECT_NEAR (step (0, column)->velocity.get(), 0.8f - 0.1f * (float) (column - 4), 1.0e-6f) << column;
    EXPECT_NEAR (step (0, 8)->velocity.get(), 100.0f / 127.0f, 1.0e-6f) << "untouched";

    expectOneUndoRestores (before);
}

TEST_F (ValueLane, WheelStepsEachBeginATransactionAndCoalesceUntilTheLoopRuns)
{
    ORBO_REQUIRE_DISPLAY();
    build (vintor::TrackLane::velocity);
    step (0, 0)->velocity = 0.5f;
    // The wheel's transaction is then the first in the history.
    undoManager().clearUndoHistory();

    window->wheel (*lane, at (0, 50.0f), 0.1f);
    // Two wheel events of 0.1 before the loop turns give one step, 0.5 to 0.6, not 0.7.
    window->wheel (*lane, at (0, 50.0f), 0.1f);
    EXPECT_FLOAT_EQ (step (0, 0)->velocity.get(), 0.5f) << "written on the next loop turn";
    orbo::test::runPendingMessages();
    EXPECT_NEAR (step (0, 0)->velocity.get(), 0.6f, 1.0e-6f);
}

TEST_F (ValueLane, AClearedTrackShowsNoLaneValuesAndTheNextWheelStepStartsFromZero)
{
    ORBO_REQUIRE_DISPLAY();
    build (vintor::TrackLane::modulation1);
    ui::theme_system::Theme::Ptr opaque = new ui::theme_system::Theme();
    opaque->setScheme<ui::ColourKind, juce::Colour> ({ { ui::ColourKind::Accent, juce::Colours::white } });
    lane->setTheme (opaque);

    for (const int s : { 0, 1, 2 })
        Lane::setStepControllerValue (*step (0, s), 102, 0.7f);
    // Closes the direct writes into their own transaction, so the clear below is a separate undo
    // step.
    undoManager().beginNewTransaction();

    // A bar 100 high at 0.7 fills 35 pixels above its centre line at y = 50.
    const auto shown = [this] (int column) { return orbo::test::paintedBounds (orbo::test::snapshot (bar (column))); };
    // 0.7 of the 50 pixels above the centre is 35. The bar runs from y = 15 down through the
    // centre row at 50, which is 36 rows.
    ASSERT_EQ (shown (1), juce::Rectangle<int> (0, 15, 38, 36));

    // The bars read 0 at once, and the same bar objects are reused without a rebuild.
    vintor::detail::TrackSelectorButton::clearTrack (*track (0));
    for (const int column : { 0, 1, 2 })
    {
        EXPECT_EQ (bar (column).getValue(), 0.0f) << column;
        EXPECT_EQ (shown (column), juce::Rectangle<int> (0, 50, 38, 1)) << "only the centre line, column " << column;
    }

    undoManager().undo();
    EXPECT_NEAR (bar (1).getValue(), 0.7f, 1.0e-6f) << "the values come back with the undo";
    EXPECT_EQ (shown (1), juce::Rectangle<int> (0, 15, 38, 36));
    undoManager().redo();
    EXPECT_EQ (bar (1).getValue(), 0.0f);

    window->wheel (*lane, at (1, 50.0f), 0.4f);
    orbo::test::runPendingMessages();
    EXPECT_NEAR (m1 (1), 0.2f, 1.0e-6f) << "from the cleared value, not from the 0.7 it showed";
}

TEST_F (ValueLane, ANudgeReordersTheBarsWithoutRebuildingThem)
{
    ORBO_REQUIRE_DISPLAY();
    build (vintor::TrackLane::modulation1);
    auto* stepFifteen = &bar (15);

    track (0)->stepNudge = 1;
    EXPECT_EQ (&bar (0), stepFifteen);
    // A nudge of 1 moves the last bar, step 15, to the front at x = 0, and step 0 shifts to the
    // second place.
    EXPECT_EQ (bar (0).getX(), 0);
    EXPECT_EQ (bar (1).step, step (0, 0));
}

TEST (ModulationLaneValues, AWriteWithoutAMatchingControllerLaneAppendsNothing)
{
    // A bare TRACK tree with one STEP child and no controller lanes.
    juce::ValueTree track (ids::TRACK);
    juce::ValueTree stepTree (ids::STEP);
    track.appendChild (stepTree, nullptr);
    orbo::step_sequencer::Step step (stepTree, nullptr);

    Lane::setStepControllerValue (step, 102, 0.5f);
    EXPECT_EQ (stepTree.getNumChildren(), 0);
    EXPECT_EQ (Lane::getStepControllerValue (step, 102), 0.0f);
}

} // namespace orbo
