/*
 * Exercises Label inside a ThemeHoldingComponent parent that holds a theme: its desired size from
 * the typeface of its kind, its painting by colour kind and justification, when it takes mouse
 * clicks, and, in a desktop TestWindow, the editor that an editable label opens. Editor tests
 * drive clicks and keys through the window and record each textEdited emission in a list, running
 * pending messages where the editor opens, closes or commits on a later turn. The last test checks
 * the ellipsis of a long single line.
 */
#include "GuiTest.h"
#include "ui/Label.h"
#include "ui/themes/legacy/DefaultTheme.h"

#include <gtest/gtest.h>

namespace orbo::ui
{
    namespace
    {
        /** The default theme with a Body typeface that has leading 2 and one whose case is Lower. */
        theme_system::Theme::Ptr spacedTheme()
        {
            // The new theme gets the default one as its root and sets Body and Small in its own
            // scheme; Small is a copy of Body with leading 2 and lowercase text.
            theme_system::Theme::Ptr root = new themes::legacy::DefaultTheme();
            theme_system::Theme::Ptr theme = new theme_system::Theme ("spaced", {}, root);
            auto body = root->getSpec<TypefaceKind, Typeface> (TypefaceKind::Body);
            body.leading = 2.0f;
            auto lower = body;
            lower.textCase = TextCase::Lower;
            theme->extendScheme<TypefaceKind, Typeface> ({ { TypefaceKind::Body, body }, { TypefaceKind::Small, lower } });
            return theme;
        }

        struct LabelPanel : theme_system::ThemeHoldingComponent
        {
            explicit LabelPanel (theme_system::Theme::Ptr theme = new themes::legacy::DefaultTheme())
            {
                setTheme (theme);
                setSize (200, 60);
            }
        };
    }

    TEST (Label, DesiredSizeIsTheMeasuredTextWidthRoundedUpByTheFontHeight)
    {
        // Small lowercases, so the width is expected to come from "abc def" rather than the stored
        // "ABC Def", with ceil rounding a fractional width up to whole pixels.
        LabelPanel panel (spacedTheme());
        Label label (TypefaceKind::Small, "ABC Def", {}, juce::Justification::centredLeft);
        panel.addAndMakeVisible (label);

        const auto small = panel.getSpec<TypefaceKind, Typeface> (TypefaceKind::Small);
        const auto size = label.getDesiredSize();
        EXPECT_EQ (size.getWidth(), std::ceil (small.font.getStringWidthFloat ("abc def"))) << "measured in its case";
        EXPECT_EQ (size.getHeight(), small.font.getHeight());

        // Heading1 is not lowercased here, so the width must be measured again from the stored
        // text in the new font rather than kept from before.
        label.setTypefaceKind (TypefaceKind::Heading1);
        const auto heading = panel.getSpec<TypefaceKind, Typeface> (TypefaceKind::Heading1);
        EXPECT_EQ (label.getDesiredSize().getWidth(), std::ceil (heading.font.getStringWidthFloat ("ABC Def")))
            << "a typeface change drops the measured width";

        // A text change must likewise measure again.
        label.setText ("x");
        EXPECT_EQ (label.getDesiredSize().getWidth(), std::ceil (heading.font.getStringWidthFloat ("x")));
    }

    TEST (Label, PaintsInItsColourKindAndJustification)
    {
        LabelPanel panel;
        Label label (TypefaceKind::Heading1, "WWW", {}, juce::Justification::centredLeft);
        panel.addAndMakeVisible (label);
        // The label fills the 200 x 60 panel, so its left, right and vertical placement can be
        // read from the snapshot.
        label.setBounds (0, 0, 200, 60);

        // Counts pixels above alpha 128 only, so faint antialiasing does not decide the edges.
        const auto painted = test::paintedBounds (test::snapshot (label), 128);
        EXPECT_LT (painted.getX(), 5);
        EXPECT_GT (painted.getY(), 5) << "vertically centred";

        // Scans the whole snapshot and keeps the last fully opaque pixel in row order; text drawn
        // in one solid colour makes that pixel its colour.
        auto darkest = [&]
        {
            const auto image = test::snapshot (label);
            juce::Colour found;
            for (int y = 0; y < image.getHeight(); ++y)
                for (int x = 0; x < image.getWidth(); ++x)
                    if (image.getPixelAt (x, y).getAlpha() == 255)
                        found = image.getPixelAt (x, y);
            return found;
        };
        EXPECT_EQ (darkest(), juce::Colour (0xff586e75)) << "ControlText";

        // A new colour kind must repaint the text with the theme's Accent colour.
        label.setColourKind (ColourKind::Accent);
        EXPECT_EQ (darkest(), juce::Colour (0xffcb4b16));

        label.setJustification (juce::Justification::centredRight);
        // Right justified, the text must end past x 195, within the last 5 pixels of the 200 wide
        // label.
        EXPECT_GT (test::paintedBounds (test::snapshot (label), 128).getRight(), 195);
    }

    TEST (Label, OnlyAnEditableEnabledLabelTakesClicks)
    {
        juce::Component panel;
        Label label (TypefaceKind::Body, "120", {}, juce::Justification::centred);
        panel.addAndMakeVisible (label);

        // Both flags start true, so a false read back shows the label set it.
        bool takesClicks = true, takesChildClicks = true;
        label.getInterceptsMouseClicks (takesClicks, takesChildClicks);
        EXPECT_FALSE (takesClicks);

        // The label is now editable but its parent is disabled; updateMouseBehaviour is called
        // after editable changes.
        panel.setEnabled (false);
        label.editable = true;
        label.updateMouseBehaviour();
        label.getInterceptsMouseClicks (takesClicks, takesChildClicks);
        EXPECT_FALSE (takesClicks) << "on a disabled panel clicks pass through";
        EXPECT_EQ (label.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::NormalCursor));

        // Re-enabling the panel alone, with no further updateMouseBehaviour call, must turn on
        // clicks and the I-beam cursor.
        panel.setEnabled (true);
        label.getInterceptsMouseClicks (takesClicks, takesChildClicks);
        EXPECT_TRUE (takesClicks);
        EXPECT_EQ (label.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::IBeamCursor));
    }

    /** An editable tempo read-out in a window: clicks open the editor, keys go to it. */
    struct EditableLabel : ::testing::Test
    {
        void SetUp() override
        {
            // GTEST_SKIP here skips the test body as well, so without a display no window is made.
            ORBO_REQUIRE_DISPLAY();
            panel = std::make_unique<LabelPanel>();
            label = std::make_unique<Label> (TypefaceKind::Body, "120", juce::String(), juce::Justification::centred);
            label->editable = true;
            // At most six characters, digits and the point only; the typing test relies on both
            // limits.
            label->maxLength = 6;
            label->allowedCharacters = "0123456789.";
            label->updateMouseBehaviour();
            panel->addAndMakeVisible (*label);
            label->setBounds (0, 0, 100, 30);
            // Records each committed edit, so tests can check both the text and the number of
            // emissions.
            connection = label->textEdited.connect ([this] (const juce::String& t) { edits.add (t); });
            // Made last, once the label has its bounds, so the window shows the finished panel.
            window = std::make_unique<test::TestWindow> (*panel);
        }

        void TearDown() override
        {
            // Reverse order of SetUp: the window holds a reference to the panel and goes first,
            // and the connection is cut before its label is destroyed.
            window.reset();
            connection.disconnect();
            label.reset();
            panel.reset();
        }

        void openEditor()
        {
            // (50, 15) is the centre of the 100 x 30 label.
            window->click (*label, { 50.0f, 15.0f });
            // The editor is expected only after pending messages have run.
            test::runPendingMessages();
            ASSERT_NE (label->getEditor(), nullptr);
        }

        std::unique_ptr<LabelPanel> panel;
        std::unique_ptr<Label> label;
        std::unique_ptr<test::TestWindow> window;
        Connection connection;
        juce::StringArray edits;
    };

    TEST_F (EditableLabel, FiltersTypedTextAndCommitsOnlyAChange)
    {
        openEditor();
        auto& inner = label->getEditor()->editor;
        EXPECT_EQ (inner.getText(), "120");
        EXPECT_EQ (inner.getHighlightedRegion().getLength(), 3) << "all text selected";

        // Typing replaces the selected "120"; 'x' is not an allowed character, leaving "12.5678",
        // seven characters, so maxLength 6 refuses the final 8 and "12.567" remains.
        window->typeText ("1x2.5678");
        EXPECT_EQ (inner.getText(), "12.567") << "letters dropped, the seventh character refused";

        // Return commits; the emission is checked after pending messages have run.
        window->pressKey (juce::KeyPress (juce::KeyPress::returnKey));
        test::runPendingMessages();
        EXPECT_EQ (label->getEditor(), nullptr);
        EXPECT_EQ (edits, juce::StringArray ("12.567"));
        EXPECT_EQ (label->getText(), "120") << "the label leaves its text to its listeners";

        // Return with the text left unchanged.
        openEditor();
        window->pressKey (juce::KeyPress (juce::KeyPress::returnKey));
        test::runPendingMessages();
        EXPECT_EQ (label->getEditor(), nullptr) << "an unchanged Return closes the editor";
        EXPECT_EQ (edits.size(), 1) << "and emits nothing";

        // Escape after typing a change.
        openEditor();
        window->typeText ("99");
        window->pressKey (juce::KeyPress (juce::KeyPress::escapeKey));
        test::runPendingMessages();
        EXPECT_EQ (label->getEditor(), nullptr);
        EXPECT_EQ (edits.size(), 1) << "Escape throws the edit away";
    }

    TEST_F (EditableLabel, ALateCallbackOfAClosedEditorLeavesItsSuccessorOpen)
    {
        openEditor();
        // Kept to call the closed editor's callbacks after it has been replaced; it stays alive
        // until a later message turn.
        auto* closed = label->getEditor();
        closed->editor.onReturnKey();   // as JUCE calls it; the closed editor is deleted on a later turn
        ASSERT_EQ (label->getEditor(), nullptr);

        // No pending messages run between the two clicks, so the closed editor still exists when
        // its successor opens.
        window->click (*label, { 50.0f, 15.0f });
        ASSERT_NE (label->getEditor(), nullptr);
        ASSERT_NE (label->getEditor(), closed);

        closed->editor.onFocusLost();   // a focus loss of the closed editor arriving late
        ASSERT_NE (label->getEditor(), nullptr) << "closed by its predecessor's late callback";

        // Pending messages give the new editor focus; its "120" is selected, so typing "7"
        // replaces it, and since the first Return changed nothing, "7" is the only emission.
        test::runPendingMessages();
        EXPECT_TRUE (label->getEditor()->editor.hasKeyboardFocus (false));
        window->typeText ("7");
        window->pressKey (juce::KeyPress (juce::KeyPress::returnKey));
        test::runPendingMessages();
        EXPECT_EQ (edits, juce::StringArray ("7"));
    }

    TEST_F (EditableLabel, ALabelDestroyedWhileEditingTakesItsEditorAlong)
    {
        openEditor();
        window->typeText ("5");
        window->pressKey (juce::KeyPress (juce::KeyPress::returnKey));
        // The label is reset before pending messages run; the test expects the commit from Return
        // to reach listeners only on a later turn, so destroying the label must cancel it.
        label.reset();
        test::runPendingMessages();
        EXPECT_TRUE (edits.isEmpty()) << "no callback reached the destroyed label";
    }

    // A name from a file may be longer than its label: shortened, it ends in "..." (dots low on
    // the line); otherwise its end is just cut off, mid-letter.
    TEST (Label, ALongSingleLineEndsInAnEllipsisWhenAskedTo)
    {
        for (const auto shortens : { false, true })
        {
            LabelPanel panel;
            // 200 W characters, far wider than the 150 pixel label.
            Label label (TypefaceKind::Body, juce::String::repeatedString ("W", 200), {}, juce::Justification::centred);
            label.shortensWithEllipsis = shortens;
            panel.addAndMakeVisible (label);
            label.setBounds (0, 0, 150, 30);

            const auto image = label.createComponentSnapshot (label.getLocalBounds());
            // The default threshold counts any pixel that is not fully transparent.
            const auto painted = test::paintedBounds (image);
            ASSERT_FALSE (painted.isEmpty());
            EXPECT_LE (painted.getRight(), 150);

            // Bounds of the last 4 painted columns: the dots of an ellipsis sit low and stay under
            // half the text height, while a W cut mid-letter spans most of it.
            const auto end = test::paintedBounds (image.getClippedImage (painted.withLeft (painted.getRight() - 4)));
            EXPECT_EQ (end.getHeight() * 2 < painted.getHeight(), shortens);
        }
    }
}
