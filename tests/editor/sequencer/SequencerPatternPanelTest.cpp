/*
 * Tests the pattern panel's layout and how it follows the GUI state's track and lane selection.
 * The fixture builds one panel from the fixture's parameters, sequence, track play heads, GUI
 * state and undo manager, and each test reads child bounds and visibility after calling build().
 * Choosing a track and a lane other than the step grid moves that track's step row to the top and
 * shows its lane view under it. A restored selection that names no track shows no lanes and
 * changes nothing in the sequence. The track selector column changes the selection without undo,
 * and clearing a track is one undoable step.
 */
#include "SequencerEditorFixture.h"
#include "editor/sequencer/SequencerGUIState.h"
#include "editor/sequencer/SequencerPatternPanel.h"
#include "ui/GuiTest.h"

namespace orbo
{
namespace
{
    using vintor::TrackLane;

    struct PatternPanel : orbo::test::SequencerEditorFixture
    {
        // The default 953 x 221 leaves 161 pixels between the 20-pixel labels and the 40-pixel
        // controls, which fits four 38-pixel rows 3 pixels apart (4 * 38 + 3 * 3 = 161).
        void build (int width = 953, int height = 221)
        {
            // Each call makes a new panel, and the assignment destroys any earlier one.
            panel = std::make_unique<vintor::SequencerPatternPanel> (dependencies().parameterState, dependencies().parameters, sequence(),
                                                                     sequencerState().getTrackPlayHeads(), guiState(), undoManager());
            panel->setBounds (0, 0, width, height);
        }

        std::unique_ptr<vintor::SequencerPatternPanel> panel;
    };
}

TEST_F (PatternPanel, TheGridRowsAndColumnsOfTheStepGrid)
{
    build();
    // Across the width: the 38-pixel selector at 0, a 12-pixel gap, steps from 50 to 730, another
    // gap, parameters from 742 to 903, and the 38-pixel mute column from 915 to 953.
    EXPECT_EQ (panel->labelsPanel.getBounds(), juce::Rectangle<int> (0, 0, 953, 20));
    EXPECT_EQ (panel->controlsPanel.getBounds(), juce::Rectangle<int> (0, 181, 953, 40));
    EXPECT_EQ (panel->trackSelector.getBounds(), juce::Rectangle<int> (0, 20, 38, 161));
    EXPECT_EQ (panel->muteButtons->getBounds(), juce::Rectangle<int> (915, 20, 38, 161));

    // Row tops step by 41 (a 38-pixel row plus a 3-pixel gap), starting under the labels.
    const int rows[] = { 20, 61, 102, 143 };
    for (std::size_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ (panel->trackSteps[i]->getBounds(), juce::Rectangle<int> (50, rows[i], 680, 38)) << i;
        EXPECT_EQ (panel->trackParameters[i]->getBounds(), juce::Rectangle<int> (742, rows[i], 161, 38)) << i;
        EXPECT_TRUE (panel->trackSteps[i]->isVisible());
        // In the step-grid view every lane view stays hidden.
        EXPECT_FALSE (panel->trackLanes[i]->isVisible());
    }

    // The labels sit 4 pixels down, 16 high, lined up over the step and parameter columns.
    EXPECT_EQ (panel->labelsPanel.trackParameterLabels.getBounds(), juce::Rectangle<int> (742, 4, 161, 16));
    EXPECT_EQ (panel->labelsPanel.stepNumbers.getBounds(), juce::Rectangle<int> (50, 4, 680, 16));

    // At 150 pixels there is no room left below the rows, so the controls get zero height at the
    // bottom edge.
    panel->setBounds (0, 0, 953, 150);
    EXPECT_EQ (panel->controlsPanel.getBounds(), juce::Rectangle<int> (0, 150, 953, 0));
}

TEST_F (PatternPanel, ALaneViewMovesTheSelectedTracksRowUpAndShowsItsLanes)
{
    build();
    guiState().selectTrack (track (2));
    guiState().selectTrackLane (TrackLane::velocity);

    // The selected track's steps take the first row, and its lanes fill the other three row slots,
    // from 61 to 181 (3 * 38 + 2 * 3 = 120).
    EXPECT_EQ (panel->trackSteps[2]->getBounds(), juce::Rectangle<int> (50, 20, 680, 38));
    EXPECT_EQ (panel->trackLanes[2]->getBounds(), juce::Rectangle<int> (50, 61, 680, 120));
    EXPECT_TRUE (panel->trackLanes[2]->isVisible());
    EXPECT_TRUE (panel->trackLanes[2]->velocityLane.isVisible());
    EXPECT_FALSE (panel->trackLanes[2]->rollLane.isVisible());

    // Every other track hides both its steps and its lanes.
    for (const std::size_t other : { 0u, 1u, 3u })
    {
        EXPECT_FALSE (panel->trackSteps[other]->isVisible()) << other;
        EXPECT_FALSE (panel->trackLanes[other]->isVisible()) << other;
    }

    EXPECT_EQ (panel->trackParameters[3]->getY(), 143) << "the parameter rows stay";

    // In a lane view, changing the track moves the view to the new track.
    guiState().selectTrack (track (1));
    EXPECT_TRUE (panel->trackSteps[1]->isVisible());
    EXPECT_FALSE (panel->trackSteps[2]->isVisible());
    EXPECT_EQ (panel->trackSteps[1]->getY(), 20);

    // Going back to the step grid brings all four rows back.
    guiState().selectTrackLane (TrackLane::stepGrid);
    for (std::size_t i = 0; i < 4; ++i)
    {
        EXPECT_TRUE (panel->trackSteps[i]->isVisible()) << i;
        EXPECT_FALSE (panel->trackLanes[i]->isVisible()) << i;
    }
}

TEST_F (PatternPanel, ARestoredSelectionThatNamesNoTrackBuildsAndShowsNoLanes)
{
    // Index 7 is past the four tracks and -1 names none; lane 99 matches no lane.
    for (const auto* restored : { R"(<SEQUENCER_GUI_STATE selectedTrackIndex="7" selectedTrackLane="1"/>)",
                                  R"(<SEQUENCER_GUI_STATE selectedTrackIndex="-1" selectedTrackLane="99"/>)" })
    {
        guiState().state = juce::ValueTree::fromXml (restored);
        // The cached values are refreshed so they read the properties of the replaced tree.
        guiState().refreshCachedValues();
        const auto before = sequenceXml();

        build();
        // Selecting the stored lane again runs the lane-change path with no valid track, and the
        // pending messages let any deferred updates finish before the checks.
        guiState().selectTrackLane (guiState().selectedTrackLane.get());
        orbo::test::runPendingMessages();

        for (std::size_t i = 0; i < 4; ++i)
            EXPECT_FALSE (panel->trackLanes[i]->isVisible()) << restored;
        EXPECT_TRUE (panel->controlsPanel.decorators.empty()) << restored;
        // Neither building nor selecting writes anything to the sequence.
        EXPECT_EQ (sequenceXml(), before);
    }
}

TEST_F (PatternPanel, TheTrackSelectorSelectsTracksWithoutUndoAndClearsATrackInOneStep)
{
    // Clicks go through a real window, so this test needs a display.
    ORBO_REQUIRE_DISPLAY();
    build();
    orbo::test::TestWindow window (*panel);
    auto& buttons = panel->trackSelector.getButtons();
    EXPECT_TRUE (buttons[0]->isSelected());

    window.click (*buttons[1], buttons[1]->getLocalBounds().getCentre().toFloat());
    EXPECT_EQ (guiState().selectedTrackIndex.get(), 1);
    EXPECT_TRUE (buttons[1]->isSelected());
    EXPECT_FALSE (buttons[0]->isSelected());
    // Selection is GUI state and leaves no undo history.
    EXPECT_FALSE (undoManager().canUndo());

    window.click (*buttons[3], buttons[3]->getLocalBounds().getCentre().toFloat(), orbo::test::TestWindow::right);
    EXPECT_EQ (guiState().selectedTrackIndex.get(), 1) << "a right-click opens the menu, it does not select";
    // The menu is dismissed and its messages run so it cannot stay open during the later steps.
    juce::PopupMenu::dismissAllActiveMenus();
    orbo::test::runPendingMessages();

    // Step data and track settings are both set, so the test can show that clearTrack removes the
    // step data and keeps the track settings.
    step (1, 2)->isEnabled = true;
    step (1, 2)->velocity = 0.3f;
    vintor::SequencerModulationTrackLane::setStepControllerValue (*step (1, 2), 104, 0.7f);
    track (1)->isMuted = true;
    track (1)->lastStep = 9;
    // A new transaction keeps the clear apart from the setup for the single undo that follows.
    undoManager().beginNewTransaction();
    const auto before = sequenceXml();

    vintor::detail::TrackSelectorButton::clearTrack (*track (1));
    EXPECT_FALSE (step (1, 2)->isEnabled.get());
    // The step's values are removed, not reset, so it has no properties or children left.
    EXPECT_EQ (step (1, 2)->state.getNumProperties(), 0);
    EXPECT_EQ (step (1, 2)->state.getNumChildren(), 0) << "the emptied lane values go";
    EXPECT_TRUE (track (1)->isMuted.get());
    EXPECT_EQ (track (1)->lastStep.get(), 9);
    expectOneUndoRestores (before);

    guiState().selectTrack (track (3));
    EXPECT_TRUE (buttons[3]->isSelected()) << "the column follows a selection made elsewhere";
}

} // namespace orbo
