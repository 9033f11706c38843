/*
 * Samples single pixels of a SequencerPanel placed in a plain component that carries the LCD
 * theme, while the global default theme is swapped for the hardware one. pixel() replaces any
 * earlier panel with a new one on each call, so the panel paints the step and selection state set
 * just before. The destructor drops the panel before the saved default theme goes back.
 */
#include "SequencerEditorFixture.h"
#include "editor/sequencer/SequencerGUIState.h"
#include "editor/sequencer/SequencerPanel.h"
#include "ui/GuiTest.h"
#include "ui/theme_system/DefaultThemeSingleton.h"
#include "ui/themes/vintor/hardware/Theme.h"
#include "ui/themes/vintor/lcd/Theme.h"

// The panel as the screen shows it: under the LCD theme, with the hardware theme as the default.
namespace
{
    struct PanelPixels : orbo::test::SequencerEditorFixture
    {
        PanelPixels()
            : previousDefault (orbo::ui::theme_system::DefaultThemeSingleton::getInstance()->theme)
        {
            orbo::ui::theme_system::DefaultThemeSingleton::getInstance()->theme = new orbo::ui::themes::vintor::hardware::Theme();
            orbo::ui::theme_system::ThemeHolder (screen).setTheme (new orbo::ui::themes::vintor::lcd::Theme());
            screen.setBounds (0, 0, 973, 223);
        }

        ~PanelPixels() override
        {
            // The panel goes first, while the hardware default it was built under is still set.
            panel.reset();
            orbo::ui::theme_system::DefaultThemeSingleton::getInstance()->theme = previousDefault;
        }

        juce::Colour pixel (int x, int y)
        {
            // Assigning a new panel destroys the one from an earlier call.
            panel = std::make_unique<orbo::vintor::SequencerPanel> (dependencies().parameterState, dependencies().parameters, sequencerState(),
                                                                    guiState(), dependencies().clipboard, undoManager());
            screen.addAndMakeVisible (*panel);
            panel->setBounds (screen.getLocalBounds());
            // Lets queued layout and repaint work run before the pixel is read.
            orbo::test::runPendingMessages();
            return orbo::test::pixelAt (screen, x, y);
        }

        orbo::ui::theme_system::Theme::Ptr previousDefault;
        juce::Component screen;
        std::unique_ptr<orbo::vintor::SequencerPanel> panel;
    };
}

TEST_F (PanelPixels, TheKickDotAndTheSnareVelocityBarInTheirTrackColours)
{
    step (0, 0)->isEnabled = true;
    EXPECT_EQ (pixel (79, 40).getARGB(), 0xffb062ffu) << "the Kick dot in the middle of step 0";

    guiState().selectTrack (track (2));
    guiState().selectTrackLane (orbo::vintor::TrackLane::velocity);
    step (2, 0)->isEnabled = true;
    EXPECT_EQ (pixel (79, 177).getARGB(), 0xffff8159u) << "the Snare velocity bar under the Snare row";
    // The Snare steps row sits at y = 20 when its velocity lane is shown.
    EXPECT_EQ (panel->getPatternPanel()->trackSteps[2]->getY(), 20);
}
