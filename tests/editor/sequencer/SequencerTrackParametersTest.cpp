/*
 * Tests one track's parameter row: four controls for direction, step length, swing and nudge, in a
 * 161 x 38 row. Each control is bound to a track property and writes through the undo manager. The
 * tests check that texts map to stored values and back, that building writes nothing even when
 * stored values lie off the controls' grids, and that one drag or Alt-click is a single undo step.
 */
#include "SequencerEditorFixture.h"
#include "editor/sequencer/SequencerGUIState.h"
#include "editor/sequencer/SequencerGridComboBox.h"
#include "editor/sequencer/SequencerGridValueSpinner.h"
#include "editor/sequencer/SequencerTrackParameters.h"
#include "ui/GuiTest.h"

namespace orbo
{
namespace
{
    struct TrackControls : orbo::test::SequencerEditorFixture
    {
        void build (int trackIndex = 0)
        {
            row = std::make_unique<vintor::SequencerTrackParameters> (guiState(), track (trackIndex), undoManager());
            row->setBounds (0, 0, 161, 38);
        }

        template <typename Control>
        Control& control (std::size_t index) { return dynamic_cast<Control&> (*row->controls[index]); }

        vintor::SequencerTrackDirectionComboBox& direction() { return control<vintor::SequencerTrackDirectionComboBox> (0); }
        vintor::SequencerTrackStepLengthComboBox& stepLength() { return control<vintor::SequencerTrackStepLengthComboBox> (1); }
        vintor::SequencerTrackSwingValueSpinner& swing() { return control<vintor::SequencerTrackSwingValueSpinner> (2); }
        vintor::SequencerTrackNudgeValueSpinner& nudge() { return control<vintor::SequencerTrackNudgeValueSpinner> (3); }

        std::unique_ptr<vintor::SequencerTrackParameters> row;
    };
}

TEST_F (TrackControls, StepLengthChoicesWriteTheirLengthAndStoredLengthsShowTheirItem)
{
    build();
    EXPECT_EQ (stepLength().getText(), "1/16");
    EXPECT_EQ (direction().getText(), "FWD");
    // The four controls sit 41 pixels apart, and the last ends at the row's 161-pixel edge.
    EXPECT_EQ ((std::vector<int> { row->controls[0]->getX(), row->controls[1]->getX(), row->controls[2]->getX(), row->controls[3]->getX() }),
               (std::vector<int> { 0, 41, 82, 123 }));

    const auto before = sequenceXml();
    stepLength().setText ("1/8 T", juce::sendNotificationSync);
    // A triplet eighth note is 2/3 of half a quarter note, which gives 1/3.
    EXPECT_EQ (track (0)->state[ids::stepLengthPPQ].toString(), "0.3333333333333333");
    expectOneUndoRestores (before);
    // After the undo, the text follows the restored property back to 1/16.
    EXPECT_EQ (stepLength().getText(), "1/16");

    struct Case { double stored; const char* shown; };
    // 1.5000000001 still shows the dotted quarter, 0.2 matches no item and shows an empty text,
    // and 1/12 is two thirds of a 32nd note (0.125).
    for (const auto& c : { Case { 1.5, "1/4 ." }, Case { 1.5000000001, "1/4 ." }, Case { 0.2, "" }, Case { 2.0, "1/2" }, Case { 1.0 / 12.0, "1/32 T" } })
    {
        track (0)->stepLengthPPQ = c.stored;
        EXPECT_EQ (stepLength().getText(), juce::String (c.shown)) << c.stored;
    }

    struct Text { const char* text; double length; };
    // A dot multiplies the length by 1.5 (1/16 becomes 0.25 * 1.5 = 0.375), and a T multiplies it
    // by 2/3.
    for (const auto& t : { Text { "1/2", 2.0 }, Text { "1/4 .", 1.5 }, Text { "1/4 T", 2.0 / 3.0 }, Text { "1/16 .", 0.375 }, Text { "1/32", 0.125 } })
        EXPECT_DOUBLE_EQ (vintor::SequencerTrackStepLengthComboBox::makeStepLengthItem (t.text).lengthInQuarterNotes, t.length) << t.text;
}

TEST_F (TrackControls, DirectionChoicesAndUnknownDirections)
{
    build();
    direction().setText ("PING", juce::sendNotificationSync);
    EXPECT_EQ ((int) track (0)->state[ids::playbackDirection], 2);

    // A direction of 5 matches no item, so the combo box shows an empty text.
    track (0)->playbackDirection = 5;
    EXPECT_EQ (direction().getText(), "");
}

TEST_F (TrackControls, BuildingWritesNothingEvenForValuesOffTheGrid)
{
    // Swing 0.123 is off the hundredth grid and nudge 40 is past the 16 the drag test reaches.
    // Both are written with no undo manager.
    track (1)->state.setProperty (ids::swing, 0.123, nullptr);
    track (1)->state.setProperty (ids::stepNudge, 40, nullptr);
    const auto before = sequenceXml();

    build (1);
    // The size queries and the pending messages give any deferred update a chance to write before
    // the check.
    juce::ignoreUnused (swing().getDesiredSize(), nudge().getDesiredSize());
    orbo::test::runPendingMessages();

    EXPECT_EQ (sequenceXml(), before);
    EXPECT_FALSE (undoManager().canUndo());
    // The controls show the nearest value on their grid (12% and 16) without storing it.
    EXPECT_EQ (swing().getValueText(), "12%");
    EXPECT_EQ (nudge().getValueText(), "16");
}

TEST_F (TrackControls, SwingTextsFollowTheTrackOnTheHundredthGrid)
{
    build();
    // The text is the stored value times 100 with a percent sign, and a negative value keeps its
    // sign.
    for (const auto& [stored, text] : { std::pair { 0.2, "20%" }, std::pair { 0.29, "29%" }, std::pair { 0.5, "50%" }, std::pair { -0.25, "-25%" } })
    {
        track (0)->swing = stored;
        EXPECT_EQ (swing().getValueText(), juce::String (text)) << stored;
    }
}

TEST_F (TrackControls, ANudgeDragOf250PixelsSweepsTheRangeInOneUndoStep)
{
    ORBO_REQUIRE_DISPLAY();
    build (2);
    track (2)->stepNudge = -16;
    // Clearing the history first means only the drag can leave an undo step.
    undoManager().clearUndoHistory();
    const auto before = sequenceXml();

    orbo::test::ignoreXErrors();
    orbo::test::TestWindow window (*row);
    auto& spinner = nudge();
    // Moving 250 pixels up in 25 moves takes the nudge from -16 to 16, the whole range, in one
    // gesture.
    window.drag (spinner, { 19.0f, 30.0f }, { 19.0f, 30.0f - 250.0f }, 25);

    EXPECT_EQ (track (2)->stepNudge.get(), 16);
    EXPECT_EQ (guiState().selectedTrackIndex.get(), 2) << "the press selected the track";
    expectOneUndoRestores (before);
    EXPECT_EQ (nudge().getValueText(), "-16");

    // The Alt-click resets the nudge to 0, and one undo brings it back to the -16 saved before the
    // drag.
    window.click (spinner, { 19.0f, 19.0f }, orbo::test::TestWindow::left, juce::ModifierKeys::altModifier);
    EXPECT_EQ (track (2)->stepNudge.get(), 0) << "Alt-click resets";
    expectOneUndoRestores (before);
}

} // namespace orbo
