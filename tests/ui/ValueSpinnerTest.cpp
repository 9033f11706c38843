/*
 * Checks ValueSpinner: its buttons step by the interval, or by 1 when the interval is 0, and stop
 * at the range ends. It covers tooltip sharing, a double-click editor that Escape or Return closes
 * and that refuses letters, and a drag in which 250 pixels span the range. A double click on a
 * button resets the value when that is enabled, and never opens the editor. The fixture gives each
 * test a fresh 80 by 20 spinner. Its doubleClick sends raw peer events close together in time,
 * because the window's own click helper spaces clicks apart.
 */
#include "ui/GuiTest.h"
#include "ui/ValueSpinner.h"
#include "ui/themes/legacy/DefaultTheme.h"

#include <optional>

namespace
{
    using orbo::test::TestWindow;

    struct Spinner : ::testing::Test
    {
        Spinner()
        {
            spinner.setBounds (0, 0, 80, 20);
        }

        juce::Point<float> centre() { return spinner.getLocalBounds().getCentre().toFloat(); }

        /** Two quick clicks at a point of the spinner, the centre unless given (the window's
            helper spaces its clicks apart, so that they never make a double click). */
        void doubleClick (TestWindow& window, std::optional<juce::Point<float>> at = {})
        {
            auto time = juce::Time::currentTimeMillis();
            // A move, then press, release, press and release, each 20 ms after the last, form one
            // double click.
            for (const auto mods : { 0, (int) juce::ModifierKeys::leftButtonModifier, 0, (int) juce::ModifierKeys::leftButtonModifier, 0 })
                window.getPeer().handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at.value_or (centre()), juce::ModifierKeys (mods),
                                                   juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation, time += 20);
        }

        orbo::ui::ValueSpinner spinner { "A spinner" };
    };
}

TEST_F (Spinner, ButtonsStepByTheIntervalOrOneAndStopAtTheEnds)
{
    EXPECT_EQ (spinner.getValueText(), "0");
    EXPECT_FALSE (spinner.decrementButton.isEnabled()) << "at the range start";

    // The handler is called directly, and the value is read only after pending messages have run.
    spinner.buttonClicked (&spinner.incrementButton);
    orbo::test::runPendingMessages();
    EXPECT_EQ (spinner.getValue(), 1.0);
    EXPECT_TRUE (spinner.decrementButton.isEnabled());

    // With interval 0, the step falls back to 1: 3.5 becomes 2.5.
    spinner.setRange (0.0, 10.0, 0.0);
    spinner.setValue (3.5);
    spinner.buttonClicked (&spinner.decrementButton);
    orbo::test::runPendingMessages();
    EXPECT_EQ (spinner.getValue(), 2.5) << "interval 0 steps by 1";

    // Setting step directly overrides that fallback: 2.5 becomes 2.75.
    spinner.step = 0.25;
    spinner.buttonClicked (&spinner.incrementButton);
    orbo::test::runPendingMessages();
    EXPECT_EQ (spinner.getValue(), 2.75);

    spinner.setValue (10.0);
    EXPECT_FALSE (spinner.incrementButton.isEnabled());
    EXPECT_EQ (spinner.incrementButton.getTooltip(), "Increment");
    // One setTooltip replaces both buttons' default tooltips.
    spinner.setTooltip ("Another");
    EXPECT_EQ (spinner.incrementButton.getTooltip(), "Another");
    EXPECT_EQ (spinner.decrementButton.getTooltip(), "Another");
}

TEST_F (Spinner, ADoubleClickOpensAFilteredEditorThatReturnOrEscapeCloses)
{
    ORBO_REQUIRE_DISPLAY();
    TestWindow window (spinner);
    spinner.setValue (42.0);

    doubleClick (window);
    ASSERT_TRUE (spinner.isTextEditorOpen());

    // Escape discards whatever was typed, so the value stays 42.
    window.typeText ("x12345678");
    window.pressKey (juce::KeyPress (juce::KeyPress::escapeKey));
    orbo::test::runPendingMessages();
    EXPECT_FALSE (spinner.isTextEditorOpen());
    EXPECT_EQ (spinner.getValue(), 42.0) << "Escape keeps the value";

    doubleClick (window);
    ASSERT_TRUE (spinner.isTextEditorOpen());
    // Select-all makes the typed text replace "42" instead of adding to it.
    window.pressKey (juce::KeyPress ('a', juce::ModifierKeys::ctrlModifier, 0)); // select all
    window.typeText ("7x7");
    window.pressKey (juce::KeyPress (juce::KeyPress::returnKey));
    orbo::test::runPendingMessages();
    EXPECT_FALSE (spinner.isTextEditorOpen());
    // The filter drops the "x", so "7x7" enters as 77.
    EXPECT_EQ (spinner.getValue(), 77.0) << "the letter is refused";
}

TEST_F (Spinner, ADragOf250PixelsSweepsTheWholeRange)
{
    ORBO_REQUIRE_DISPLAY();
    TestWindow window (spinner);
    int dragStarts = 0;
    spinner.onDragStart = [&] { ++dragStarts; };

    // Dragging 125 pixels upward in 10 steps, from a start of 0, moves half of the 250-pixel sweep
    // and lands on 50. onDragStart fires once for the whole drag.
    window.drag (spinner, { 40.0f, 10.0f }, { 40.0f, 10.0f - 125.0f }, 10);
    EXPECT_EQ (spinner.getValue(), 50.0);
    EXPECT_EQ (dragStarts, 1);
}

TEST_F (Spinner, ADoubleClickOnAButtonResetsTheValueAndOpensNoEditor)
{
    ORBO_REQUIRE_DISPLAY();
    spinner.setTheme (new orbo::ui::themes::legacy::DefaultTheme()); // gives the buttons their size
    TestWindow window (spinner);
    ASSERT_GT (spinner.incrementButton.getWidth(), 0);

    // The button's two clicks step first; the double-click that follows them resets the value.
    struct Case { bool resetEnabled; bool onIncrement; double expected; };
    // With reset disabled, the two clicks step 42 by 1 twice, giving 44 on increment and 40 on
    // decrement. With reset enabled, the value ends at 5 on either button.
    for (const auto& c : { Case { true, true, 5.0 }, Case { true, false, 5.0 }, Case { false, true, 44.0 }, Case { false, false, 40.0 } })
    {
        spinner.setDoubleClickReturnValue (c.resetEnabled, 5.0);
        spinner.setValue (42.0);
        auto& button = c.onIncrement ? spinner.incrementButton : spinner.decrementButton;

        // The point is the centre of the chosen button, so the double click falls on the button
        // rather than the spinner body.
        doubleClick (window, button.getBounds().getCentre().toFloat());
        orbo::test::runPendingMessages();
        EXPECT_EQ (spinner.getValue(), c.expected) << c.resetEnabled << c.onIncrement;
        EXPECT_FALSE (spinner.isTextEditorOpen()) << "a button never opens the editor";
    }
}
