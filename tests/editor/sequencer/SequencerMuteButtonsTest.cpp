/*
 * Builds a SequencerMuteButtons column over the active pattern's tracks and checks drags, clicks
 * and layout. The drag test follows each button's toggle state, icon and the track's isMuted flag.
 * It then checks that one undo reverts the whole drag and that the first button's state decides
 * between mute and unmute. The layout test checks the fixed button height and the shrinking at the
 * bottom edge.
 */
#include "SequencerEditorFixture.h"
#include "editor/sequencer/SequencerMuteButtons.h"
#include "ui/GuiTest.h"

namespace orbo
{
namespace
{
    struct MuteColumn : orbo::test::SequencerEditorFixture
    {
        void build (int height = 161)
        {
            column = std::make_unique<vintor::SequencerMuteButtons> (sequence().getActivePattern()->tracks.getObjects(), undoManager());
            column->setBounds (0, 0, 38, height);
        }

        vintor::SequencerMuteButton& button (int i) { return *column->getButtons()[(std::size_t) i]; }
        juce::Point<float> centre (int i) { return button (i).getBounds().getCentre().toFloat(); }

        std::unique_ptr<vintor::SequencerMuteButtons> column;
    };
}

TEST_F (MuteColumn, ADragMutesEveryButtonPassedAsOneUndoStepOfItsOwn)
{
    ORBO_REQUIRE_DISPLAY();
    build();
    orbo::test::TestWindow window (*column);

    // Made outside the drag, so it must survive the drag's undo.
    step (3, 0)->isEnabled = true; // an unrelated edit before the mutes
    const auto before = sequenceXml();

    // Dragging from button 0 to button 2 in 8 moves passes button 1 on the way.
    window.drag (*column, centre (0), centre (2), 8);

    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ (track (i)->isMuted.get(), i <= 2) << i;
        EXPECT_EQ (button (i).getToggleState(), i <= 2) << i;
        EXPECT_EQ (button (i).getIcon(), std::optional<ui::IconKind> (ui::IconKind (i <= 2 ? 35 : 34))) << i;
    }

    // One undo returns to the snapshot, which already includes the step edit.
    expectOneUndoRestores (before);
    EXPECT_TRUE (step (3, 0)->isEnabled.get()) << "the edit made before stays";
    EXPECT_FALSE (track (1)->isMuted.get()) << track (1)->state.toXmlString().substring (0, 200);
    EXPECT_FALSE (button (1).getToggleState()) << "the buttons follow the undo";
    EXPECT_EQ (button (1).getIcon(), std::optional<ui::IconKind> (ui::IconKind (34)));

    track (2)->isMuted = true;
    // Button 2 is muted when the drag starts, so the drag unmutes 2, 1 and 0.
    window.drag (*column, centre (2), centre (0), 8);
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE (track (i)->isMuted.get()) << "a drag from a muted button unmutes " << i;

    window.click (*column, centre (3), orbo::test::TestWindow::right);
    EXPECT_TRUE (track (3)->isMuted.get()) << "any mouse button toggles";
}

TEST_F (MuteColumn, ButtonsStack38PixelsHighAndShrinkAtTheBottom)
{
    build (100);
    // Buttons are 38 high at a stride of 41. The third starts at 82 and keeps only the 18 pixels
    // left of 100, and the fourth sits at 100 with no height.
    const std::vector<juce::Rectangle<int>> expected { { 0, 0, 38, 38 }, { 0, 41, 38, 38 }, { 0, 82, 38, 18 }, { 0, 100, 38, 0 } };

    for (int i = 0; i < 4; ++i)
        EXPECT_EQ (button (i).getBounds(), expected[(std::size_t) i]) << i;
}

} // namespace orbo
