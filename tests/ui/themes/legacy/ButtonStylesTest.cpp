/*
 * Checks the pixels and sizes that the legacy DefaultTheme gives to Button of each kind. The
 * Buttons panel sets a DefaultTheme on itself and stacks one 100 x 32 button per kind index, 40
 * units apart. A snapshot of the whole panel can therefore be sampled per kind at a vertical
 * offset of kind × 40. Only the button at index 5 carries an icon. The tests cover fills, outlines
 * and selection, icon placement, desired size, and hover and press tints, which need a real
 * window.
 */
#include "ui/GuiTest.h"
#include "ui/Button.h"
#include "ui/Typeface.h"
#include "ui/TypefaceKind.h"
#include "ui/themes/legacy/DefaultTheme.h"
#include "ui/theme_system/ThemeHoldingComponent.h"

#include <gtest/gtest.h>

namespace orbo::ui::themes::legacy
{
    namespace
    {
        // These equal the DefaultTheme's Accent, ControlBackground and Foreground entries, as
        // asserted in its own test.
        const juce::Colour accent (0xffcb4b16), controlBackground (0xffeee8d5), foreground (0xff657b83);

        /** A 100 x 32 button of each kind on a panel with the default theme. */
        struct Buttons : theme_system::ThemeHoldingComponent
        {
            Buttons()
            {
                setTheme (new DefaultTheme());
                // Indices 0 to 7 are cast to ButtonKind, one button per kind, added in kind order.
                for (int k = 0; k < 8; ++k)
                {
                    auto* b = buttons.add (new Button ((ButtonKind) k, "Play", k == 5 ? std::optional<IconKind> (IconKind::Play) : std::nullopt));
                    addAndMakeVisible (b);
                    b->setBounds (0, k * 40, 100, 32);
                }
                setSize (100, 320);
            }

            // Indexing by the enum value works because buttons were added in that same order.
            Button& operator[] (ButtonKind k) { return *buttons[(int) k]; }
            // The row origin for kind k is k × 40; for example, y 31 on the kind whose value is 2
            // reads panel row 111.
            juce::Colour at (ButtonKind k, int x, int y) { return test::snapshot (*this).getPixelAt (x, (int) k * 40 + y); }

            juce::OwnedArray<Button> buttons;
        };
    }

    TEST (ButtonStyles, FillsOutlinesAndSelectionFollowTheKind)
    {
        Buttons b;
        // Pixel (2, 2) lies inside the body just past the edge, while (0, 0) lies on the outline.
        EXPECT_EQ (b.at (ButtonKind::Filled, 2, 2), controlBackground);
        EXPECT_EQ (b.at (ButtonKind::Outlined, 0, 0), foreground) << "outline";
        EXPECT_EQ (b.at (ButtonKind::Outlined, 2, 2).getAlpha(), 0) << "transparent body";
        EXPECT_EQ (b.at (ButtonKind::Flat, 2, 2).getAlpha(), 0) << "flat: invisible while not hovered";
        EXPECT_EQ (b.at (ButtonKind::Toggle, 0, 0), accent) << "unselected toggle: accent outline";
        EXPECT_EQ (b.at (ButtonKind::Toggle, 2, 2).getAlpha(), 0);
        // Row 31 is the button's last row, where a selected tab's line appears.
        EXPECT_EQ (b.at (ButtonKind::Tab, 2, 31).getAlpha(), 0);

        b[ButtonKind::Filled].setSelected (true);
        b[ButtonKind::Toggle].setSelected (true);
        b[ButtonKind::Tab].setSelected (true);
        EXPECT_EQ (b.at (ButtonKind::Filled, 2, 2), accent);
        EXPECT_EQ (b.at (ButtonKind::Toggle, 0, 0), accent) << "selected toggle: accent box";
        EXPECT_EQ (b.at (ButtonKind::Toggle, 2, 2), accent);
        EXPECT_EQ (b.at (ButtonKind::Tab, 2, 31), accent) << "selected tab: a one-unit line at the bottom";
        EXPECT_EQ (b.at (ButtonKind::Tab, 2, 30).getAlpha(), 0);

        // Disabling the panel disables every button in it; 0.4 × 255 rounds to 102.
        b.setEnabled (false);
        EXPECT_EQ (b.at (ButtonKind::Filled, 2, 2).getAlpha(), 102) << "disabled: 0.4 alpha";
        EXPECT_EQ (b.at (ButtonKind::Tab, 2, 31), accent) << "the selected tab's line keeps the plain colour";
        EXPECT_EQ (b.at (ButtonKind::Outlined, 0, 0).getAlpha(), 102);
    }

    TEST (ButtonStyles, IconButtonsDrawTheirIconCentredInTheFontHeight)
    {
        Buttons b;
        // Clips out row 5, the only button with an icon, from the panel snapshot.
        const auto image = test::snapshot (b).getClippedImage ({ 0, 5 * 40, 100, 32 });
        const auto painted = test::paintedBounds (image);
        ASSERT_FALSE (painted.isEmpty());
        EXPECT_GE (painted.getX(), 43);
        // The centre is 100 / 2 = 50 across and 32 / 2 = 16 down, so a 14-unit box spans x 43 to
        // 57 and y 9 to 23.
        EXPECT_LE (painted.getRight(), 57) << "a 14-unit box in the middle";
        EXPECT_GE (painted.getY(), 9);
        EXPECT_LE (painted.getBottom(), 23);
    }

    TEST (ButtonStyles, DesiredSizeFitsCaptionIconAndControlHeight)
    {
        Buttons b;
        // This is the Button typeface, so captions are measured here exactly as the button
        // measures them.
        const auto font = b.getSpec<TypefaceKind, Typeface> (TypefaceKind::Button).font;

        // "Play" is narrower than the minimum, so the width is 80 and the height is the 32-unit
        // control height.
        EXPECT_EQ (b[ButtonKind::Filled].getDesiredSize(), juce::Rectangle<float> (0, 0, 80, 32)) << "at least the minimum width";

        Button wide (ButtonKind::Stepper, "A much longer caption");
        // Added as hidden children so that their lookups reach the panel's DefaultTheme.
        b.addChildComponent (wide);
        // 12 units on each side of the upper-cased caption.
        EXPECT_FLOAT_EQ (wide.getDesiredSize().getWidth(), 12.0f + font.getStringWidthFloat ("A MUCH LONGER CAPTION") + 12.0f)
            << "measured in upper case";

        Button withIcon (ButtonKind::Tab, "A much longer caption", IconKind::Heart);
        b.addChildComponent (withIcon);
        // 8 units before the 14-unit icon, 2 between the icon and the caption, and 12 after the
        // caption.
        EXPECT_FLOAT_EQ (withIcon.getDesiredSize().getWidth(), 8.0f + 14.0f + 2.0f + font.getStringWidthFloat ("A MUCH LONGER CAPTION") + 12.0f);
        EXPECT_EQ (withIcon.getDesiredSize().getHeight(), 32.0f);
    }

    TEST (ButtonStyles, HoverAndPressTintTheFillAndUnderlineTheLink)
    {
        // Hover and press go through a real window's mouse dispatch.
        ORBO_REQUIRE_DISPLAY();

        Buttons b;
        test::TestWindow window (b);
        const auto linkInk = [&]
        {
            // The longest unbroken run of ink in one row: an underline runs under the whole word.
            const auto image = test::snapshot (b[ButtonKind::Link]);
            int longest = 0;
            for (int y = 0; y < image.getHeight(); ++y)
                for (int x = 0, run = 0; x < image.getWidth(); ++x)
                    longest = std::max (longest, run = image.getPixelAt (x, y).getAlpha() > 64 ? run + 1 : 0);
            return longest;
        };
        // Measured before any hover, so this is the link without an underline.
        const auto plainLink = linkInk();

        window.moveTo (b[ButtonKind::Flat], { 50.0f, 16.0f });
        const auto hovered = b.at (ButtonKind::Flat, 2, 2);
        EXPECT_EQ (hovered.getAlpha(), 76) << "flat: the foreground tint shows while hovered";
        window.press (b[ButtonKind::Flat], { 50.0f, 16.0f });
        EXPECT_EQ (b.at (ButtonKind::Flat, 2, 2).getAlpha(), 153) << "and denser while pressed";
        window.release (b[ButtonKind::Flat], { 50.0f, 16.0f });

        window.moveTo (b[ButtonKind::Filled], { 50.0f, 16.0f });
        const auto tinted = b.at (ButtonKind::Filled, 2, 2);
        // Hovering changes the Filled colour but keeps it opaque.
        EXPECT_NE (tinted, controlBackground);
        EXPECT_EQ (tinted.getAlpha(), 255);

        window.moveTo (b[ButtonKind::Link], { 50.0f, 16.0f });
        // Plain glyphs give runs shorter than 12, while an underline beneath the whole word gives
        // a run longer than 20.
        EXPECT_LT (plainLink, 12);
        EXPECT_GT (linkInk(), 20) << "underlined while the mouse is over the link";
    }
}
