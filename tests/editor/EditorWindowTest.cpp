// The editor in a real window under X (xvfb-run), driven through JUCE's own event dispatch.

#include "EditorFixture.h"
#include "ui/GuiTest.h"

using orbo::test::EditorFixture;

TEST_F (EditorFixture, InARealWindowZoomsPlaysShowsTooltipsAndClosesWithAMenuOpen)
{
    ORBO_REQUIRE_DISPLAY();
    deps.defaultSettings.tooltipsEnabled = true;
    drainPadQueue();

    {
        orbo::test::TestWindow window (*editor);
        editor->toFront (true); // tooltips show only in the active application
        runPendingMessages();

        orbo::test::findMenuItem (toolBar().createSettingsMenu(), "Zoom/140%")->action();
        runPendingMessages();
        EXPECT_EQ (editor->getWidth(), 1469);
        EXPECT_EQ (editor->getHeight(), 1008);
        EXPECT_EQ (window.getPeer().getBounds().getWidth(), 1469);

        auto& kick = synthPanel().getPad (0);
        window.press (kick, { 40.0f, 40.0f });
        EXPECT_EQ (drainPadQueue().joinIntoString (","), "99 24 7F");
        window.release (kick, { 40.0f, 40.0f });
        EXPECT_EQ (drainPadQueue().joinIntoString (","), "89 24 7F");

        // A resting mouse shows the pad's tooltip after 700 ms.
        const auto rested = juce::Time::getMillisecondCounter();
        window.moveTo (kick, { 30.0f, 30.0f });
        auto* tips = content().getTooltipWindow().getWindow();
        ASSERT_NE (tips, nullptr);
        orbo::test::runMessageLoop (300);
        // Only meaningful while the machine kept up: a busy one may have let the 700 ms pass.
        if (juce::Time::getMillisecondCounter() - rested < 600)
        {
            EXPECT_FALSE (tips->isVisible());
        }
        EXPECT_TRUE (orbo::test::runMessageLoopUntil ([tips] { return tips->isVisible(); }));

        // The settings menu opens as a window of its own.
        auto& desktop = juce::Desktop::getInstance();
        const auto windowsBefore = desktop.getNumComponents();
        window.click (toolBar().getSettingsButton(), { 14.0f, 14.0f });
        EXPECT_TRUE (orbo::test::runMessageLoopUntil ([&] { return desktop.getNumComponents() > windowsBefore; }));

        deps.settings.uiScale = 1.0f;
        runPendingMessages();
    }

    // Closing the editor with the menu still open frees it without touching the editor again.
    editor.reset();
    runPendingMessages();
    juce::PopupMenu::dismissAllActiveMenus();
    runPendingMessages();
    SUCCEED();
}
