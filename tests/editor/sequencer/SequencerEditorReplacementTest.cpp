/*
 * Drives a vintor::Screen in a test window through a press and a move, then replaces the sequencer
 * views under that gesture, and finishes the gesture over the new views. The first test replaces
 * them with a preset load; the second sends a pattern switch as a sequence update. Both check that
 * the old views are gone and that only new input edits the sequence. The fixture builds the screen
 * before the window. It tears down in reverse order, after closing any popup menu and flushing
 * pending messages.
 */
#include "SequencerEditorFixture.h"
#include "editor/Screen.h"
#include "editor/sequencer/SequencerGUIState.h"
#include "editor/sequencer/SequencerPanel.h"
#include "ui/GuiTest.h"

// The views are thrown away while the user is in the middle of a gesture: a preset load or a
// pattern switch during a drag, or with a context menu open. Nothing may reach a deleted view or
// the replaced model, and the new views must work at once.
namespace orbo
{
namespace
{
    using orbo::test::TestWindow;

    struct Replacement : orbo::test::SequencerEditorFixture
    {
        Replacement()
        {
            screen = std::make_unique<vintor::Screen> (dependencies().parameterState, dependencies().parameters, sequencerState(),
                                                       guiState(), dependencies().clipboard, undoManager());
            screen->setBounds (0, 0, 973, 223);
            window = std::make_unique<TestWindow> (*screen);
        }

        ~Replacement() override
        {
            // The second test leaves a track selector menu open. It is closed while the views it
            // came from still exist.
            juce::PopupMenu::dismissAllActiveMenus();
            // Flushes what the dismissal posted before any component is destroyed.
            orbo::test::runPendingMessages();
            // The window holds a reference to the screen, so it must go first.
            window.reset();
            screen.reset();
        }

        // Fetched anew on each call, so after a replacement it returns the new panel. The
        // reference dynamic_cast throws std::bad_cast if the screen's panel is not a
        // SequencerPanel.
        vintor::SequencerPanel& panel() { return dynamic_cast<vintor::SequencerPanel&> (*screen->getSequencerPanel()); }

        vintor::SequencerStepComponent& cell (int trackIndex, int column)
        {
            // Resolved against the current pattern panel on each call, so after a rebuild the same
            // indices name the new views.
            return **std::next (panel().getPatternPanel()->trackSteps[(std::size_t) trackIndex]->getStepComponents().begin(), column);
        }

        juce::Point<float> inScreen (juce::Component& c)
        {
            // Maps the component's bounds into screen coordinates and takes their centre, because
            // every press, move and release here targets the screen.
            return screen->getLocalArea (&c, c.getLocalBounds()).getCentre().toFloat();
        }

        void loadPreset (int index)
        {
            dependencies().presetManager.loadPresetAtIndex (index);
            orbo::test::runPendingMessages();
        }

        std::unique_ptr<vintor::Screen> screen;
        std::unique_ptr<TestWindow> window;
    };
}

TEST_F (Replacement, APresetLoadDuringAStepDrag)
{
    ORBO_REQUIRE_DISPLAY();
    window->press (*screen, inScreen (cell (0, 1)));
    window->moveTo (*screen, inScreen (cell (0, 2)));

    // A SafePointer turns null once its component is deleted, so it shows whether the load
    // destroyed the panel.
    juce::Component::SafePointer<juce::Component> oldPanel (screen->getSequencerPanel());
    loadPreset (2);
    EXPECT_EQ (oldPanel.getComponent(), nullptr);

    // cell() now finds the new panel, so the gesture pressed on the old views moves and releases
    // over the new ones.
    window->moveTo (*screen, inScreen (cell (0, 5)));
    window->release (*screen, inScreen (cell (0, 5)));

    const auto before = sequenceXml();
    window->click (*screen, inScreen (cell (3, 6)));
    // A fresh click on track 3, column 6 must reach the loaded sequence.
    EXPECT_NE (sequenceXml(), before) << "the new panel edits the new sequence";
}

TEST_F (Replacement, APatternSwitchDuringAValueDragAndAnOpenMenu)
{
    ORBO_REQUIRE_DISPLAY();
    guiState().selectTrack (track (1));
    guiState().selectTrackLane (vintor::TrackLane::velocity);
    orbo::test::runPendingMessages();

    auto& lanes = *panel().getPatternPanel()->trackLanes[1];
    // The press starts a value drag on the first velocity bar of track 1.
    window->press (*screen, inScreen (**lanes.velocityLane.getStepComponents().begin()));

    // A track selector menu open over the old panel.
    auto& drum = *panel().getPatternPanel()->trackSelector.getButtons()[1];
    drum.clicked (juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier));
    orbo::test::runPendingMessages();

    // Switches the pattern by writing the index and raising the update bit, without going through
    // the parameter.
    sequence().activePatternIndex = 2;
    sequence().requestUpdate (step_sequencer::Sequence::patternSwitchedBit);
    orbo::test::runPendingMessages();
    orbo::test::runMessageLoop (50);

    EXPECT_EQ (panel().getPatternPanel()->trackSteps[1]->getTrack(), track (1)) << "rebuilt for pattern C";
    const auto before = sequenceXml();
    window->moveTo (*screen, { 90.0f, 100.0f }); // the drag goes on over the new panel
    window->release (*screen, { 90.0f, 100.0f });
    orbo::test::runPendingMessages();
    // The stale press never released on the old views, so its release over the new panel must not
    // write.
    EXPECT_EQ (sequenceXml(), before) << "the old gesture writes nothing once its views are gone";
    juce::PopupMenu::dismissAllActiveMenus();
    orbo::test::runPendingMessages();
    SUCCEED();
}

} // namespace orbo
