/*
 * Builds a Screen from the fixture's shared state and checks three things: the size it asks for,
 * that each preset load swaps in one new panel sized to the screen's bounds, and that a load after
 * the screen is destroyed touches nothing. Every test builds its own Screen through makeScreen.
 */
#include "PluginFixture.h"
#include "editor/Screen.h"

using orbo::vintor::Screen;

namespace
{
    struct ScreenTest : orbo::test::PluginFixture
    {
        std::unique_ptr<Screen> makeScreen()
        {
            // The Screen takes only the fixture's dependencies, so each call gives an independent
            // Screen over the same model.
            return std::make_unique<Screen> (deps.parameterState, deps.parameters, deps.sequencerState,
                                             deps.sequencerGUIState, deps.clipboard, deps.undoManager);
        }
    };
}

TEST_F (ScreenTest, AsksForItsSizeWhateverItHolds)
{
    auto screen = makeScreen();
    // The desired size is fixed at 973 by 223 before any bounds are set, and the panel keeps empty
    // bounds until the screen is laid out.
    EXPECT_EQ (screen->getDesiredSize(), juce::Rectangle<float> (0.0f, 0.0f, 973.0f, 223.0f));
    ASSERT_NE (screen->getSequencerPanel(), nullptr);
    EXPECT_EQ (screen->getSequencerPanel()->getBounds(), juce::Rectangle<int>());
}

TEST_F (ScreenTest, ALoadReplacesThePanelByExactlyOneNewPanelThatFillsTheScreen)
{
    auto screen = makeScreen();
    screen->setBounds (38, 73, 973, 223);

    for (int preset : { 1, 2, 3 })
    {
        // The SafePointer turns null when the panel it watches is deleted, which is how the loop
        // detects that the old panel is gone.
        juce::Component::SafePointer<juce::Component> previous (screen->getSequencerPanel());
        loadPreset (preset);

        EXPECT_EQ (previous.getComponent(), nullptr) << "the old panel was not deleted";
        ASSERT_EQ (screen->getNumChildComponents(), 1);
        EXPECT_EQ (screen->getChildComponent (0), screen->getSequencerPanel());
        EXPECT_EQ (screen->getSequencerPanel()->getBounds(), juce::Rectangle<int> (0, 0, 973, 223));
    }
}

TEST_F (ScreenTest, ALoadAfterTheScreenIsGoneReachesNothing)
{
    auto screen = makeScreen();
    loadPreset (1);
    screen.reset();
    // The test passes simply by reaching its end.
    loadPreset (2); // would touch the freed screen if its connection had outlived it
    SUCCEED();
}
