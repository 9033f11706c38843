/*
 * Checks that TestWindow's helpers reach the component under the pointer or the focused component.
 * MouseLog records each mouse callback as a word: a press counts as "menu-down" when
 * isPopupMenuClick accepts it, which the expected sequence shows for the right click and the ctrl
 * click. MouseLog also keeps the press position, the drag offset and the summed wheel delta. A
 * TextEditor then takes typed text and a backspace.
 */
#include "GuiTest.h"
#include "ui/IsPopupMenuClick.h"

#include <gtest/gtest.h>

namespace orbo::test
{
    namespace
    {
        /** Records what the mouse did to it. */
        struct MouseLog : juce::Component
        {
            void mouseEnter (const juce::MouseEvent&) override { events.add ("enter"); }
            void mouseExit (const juce::MouseEvent&) override { events.add ("exit"); }
            void mouseDown (const juce::MouseEvent& e) override
            {
                events.add (ui::isPopupMenuClick (e) ? "menu-down" : "down");
                // e.position is local to the target, so it equals the target-relative point given
                // to click().
                downAt = e.position;
            }
            // Dragging from (10, 10) to (40, 30) gives an offset of (30, 20).
            void mouseDrag (const juce::MouseEvent& e) override { events.add ("drag"); dragOffset = e.getOffsetFromDragStart(); }
            void mouseUp (const juce::MouseEvent&) override { events.add ("up"); }
            // Wheel deltas add up, so a single 0.25 step leaves 0.25.
            void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel) override { wheelY += wheel.deltaY; }

            juce::StringArray events;
            juce::Point<float> downAt;
            juce::Point<int> dragOffset;
            float wheelY = 0.0f;
        };
    }

    TEST (TestWindow, MouseInputReachesTheComponentUnderIt)
    {
        ORBO_REQUIRE_DISPLAY();

        juce::Component content;
        content.setSize (200, 100);
        MouseLog target;
        content.addAndMakeVisible (target);
        // The target is offset inside content, so matching local positions shows that the helpers
        // convert from target coordinates.
        target.setBounds (50, 20, 100, 60);
        TestWindow window (content);

        window.moveTo (target, { 10.0f, 10.0f });
        EXPECT_TRUE (target.isMouseOver());
        window.click (target, { 12.0f, 14.0f });
        EXPECT_EQ (target.downAt, juce::Point<float> (12.0f, 14.0f));
        window.click (target, { 12.0f, 14.0f }, TestWindow::right);
        window.click (target, { 12.0f, 14.0f }, TestWindow::left, juce::ModifierKeys::ctrlModifier);
        window.drag (target, { 10.0f, 10.0f }, { 40.0f, 30.0f });
        EXPECT_EQ (target.dragOffset, juce::Point<int> (30, 20));
        window.wheel (target, { 20.0f, 20.0f }, 0.25f);
        EXPECT_FLOAT_EQ (target.wheelY, 0.25f);
        window.moveOutside();
        EXPECT_FALSE (target.isMouseOver());

        // The right click and the ctrl+left click both arrive as "menu-down". The one drag gives
        // four drag callbacks between its down and up.
        EXPECT_EQ (target.events.joinIntoString (" "),
                   "enter down up menu-down up menu-down up down drag drag drag drag up exit");
    }

    TEST (TestWindow, KeysReachTheFocusedComponent)
    {
        ORBO_REQUIRE_DISPLAY();

        juce::Component content;
        content.setSize (200, 100);
        juce::TextEditor editor;
        content.addAndMakeVisible (editor);
        editor.setBounds (10, 10, 150, 24);
        TestWindow window (content);

        // The editor needs focus first, because keys go only to the focused component.
        editor.grabKeyboardFocus();
        ASSERT_TRUE (editor.hasKeyboardFocus (false));
        window.typeText ("120");
        // Backspace on "120" leaves "12". pressKey returns true because the editor consumed the
        // key.
        EXPECT_TRUE (window.pressKey (juce::KeyPress (juce::KeyPress::backspaceKey)));
        EXPECT_EQ (editor.getText(), "12");
    }
}
