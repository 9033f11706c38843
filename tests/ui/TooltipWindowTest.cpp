/*
 * Checks TooltipWindow and its look-and-feel under a theme that sets the tooltip layout. The
 * layout gives a maximum width of 350, an inset of 6, a corner size and left-centred text. The
 * tests derive a tip's size from the laid-out text plus the inset, and its placement from which
 * half of the area the pointer lies in. They also check painting with and without rounded corners,
 * and that switching tips off and on leaves at most one window in the parent.
 */
#include "GuiTest.h"
#include "ui/TooltipWindow.h"
#include "ui/themes/legacy/DefaultTheme.h"

#include <gtest/gtest.h>

namespace orbo::ui
{
    namespace
    {
        /** The default theme with the editor's tooltip layout (350, 6, corner, centred left). */
        theme_system::Theme::Ptr tooltipTheme (float cornerSize = 0.0f)
        {
            // The theme also takes a DefaultTheme, and the tooltip layout spec is set on top of
            // it.
            theme_system::Theme::Ptr theme = new theme_system::Theme ("tips", {}, new themes::legacy::DefaultTheme());
            theme->setScheme<TooltipKind, TooltipWindowLookAndFeel::LayoutSpec> ({
                { TooltipKind::Standard, { 350, 6, cornerSize, juce::Justification (juce::Justification::centredLeft) } } });
            return theme;
        }

        struct Tips
        {
            explicit Tips (float cornerSize = 0.0f) : holder (nullptr, 700) { holder.setTheme (tooltipTheme (cornerSize)); }

            TooltipWindowLookAndFeel& lookAndFeel() { return holder.getTooltipLookAndFeel(); }

            juce::Rectangle<int> boundsFor (const juce::String& text, juce::Point<int> mouse, juce::Rectangle<int> area = { 0, 0, 1000, 800 })
            {
                return lookAndFeel().getTooltipBounds (text, mouse, area);
            }

            TooltipWindow holder;
        };
    }

    TEST (TooltipWindow, ATipIsItsTextPlusTheInsetAndWrapsAtTheMaximumWidth)
    {
        Tips tips;
        const auto oneLine = tips.lookAndFeel().layOutText ("Decay");
        const auto bounds = tips.boundsFor ("Decay", { 100, 100 });
        // The inset of 6 applies on both sides: width and height are the text's size plus 12,
        // rounded.
        EXPECT_EQ (bounds.getWidth(), juce::roundToInt (oneLine.getWidth() + 12.0f));
        EXPECT_EQ (bounds.getHeight(), juce::roundToInt (oneLine.getHeight() + 12.0f));
        EXPECT_EQ (oneLine.getNumLines(), 1);

        const auto longText = juce::String::repeatedString ("The time the sound takes to fade away after each hit, ", 3);
        const auto wrapped = tips.lookAndFeel().layOutText (longText);
        EXPECT_GT (wrapped.getNumLines(), 1);
        EXPECT_LE (wrapped.getWidth(), 350.0f);
        // Every line but the last must end just after a space, so each break falls between words.
        for (int i = 0; i < wrapped.getNumLines() - 1; ++i)
            EXPECT_EQ (longText.substring (wrapped.getLine (i).stringRange.getEnd() - 1).substring (0, 1), " ") << "wraps between words";
        // 362 is the 350 maximum text width plus the 12 of inset.
        EXPECT_LE (tips.boundsFor (longText, { 100, 100 }).getWidth(), 362);
    }

    TEST (TooltipWindow, TheTipSitsAwayFromThePointerInsideTheParentArea)
    {
        Tips tips;
        const auto size = tips.boundsFor ("Decay", { 100, 100 });
        const auto w = size.getWidth(), h = size.getHeight();

        struct Case { juce::Point<int> mouse; juce::Point<int> topLeft; };
        // Rule traced from the cases: in the left or upper half, the tip starts 24 right of and 6
        // below the pointer. In the right half, its right edge sits 12 left of the pointer. In the
        // lower half, its bottom sits 6 above the pointer.
        const Case cases[] = {
            { { 100, 100 }, { 124, 106 } },             // upper left quarter: right of and below the pointer
            { { 800, 100 }, { 800 - 12 - w, 106 } },    // right half: right edge 12 left of the pointer
            { { 100, 700 }, { 124, 700 - 6 - h } },     // lower half: above the pointer
            { { 800, 700 }, { 800 - 12 - w, 700 - 6 - h } },
            { { 500, 400 }, { 524, 406 } },             // the centre counts as left and upper
            { { 995, 795 }, { 995 - 12 - w, 795 - 6 - h } },
            { { 990, 10 }, { 990 - 12 - w, 16 } },
        };

        for (const auto& c : cases)
            EXPECT_EQ (tips.boundsFor ("Decay", c.mouse).getPosition(), c.topLeft) << c.mouse.toString();

        // The area spans x 900 to 1000 with its centre at 950, so x 990 is in the right half and
        // the tip ends at 978.
        EXPECT_EQ (tips.boundsFor ("Decay", { 990, 400 }, { 900, 0, 100, 800 }).getX(), 990 - 12 - w);
        // At x 945 (left half), the tip would start at 969 and is pushed back to end at the area's
        // right edge.
        EXPECT_EQ (tips.boundsFor ("Decay", { 945, 400 }, { 900, 0, 100, 800 }).getRight(), 1000) << "kept inside the area";

        // The area is only 30 by 10, so the tip is cut to the area itself.
        const auto clipped = tips.boundsFor ("Decay", { 10, 10 }, { 0, 0, 30, 10 });
        EXPECT_EQ (clipped, juce::Rectangle<int> (0, 0, 30, 10)) << "a tip larger than the area takes the area";
    }

    TEST (TooltipWindow, PaintsABackgroundRectangleOrRoundedBox)
    {
        // Corner size 0 paints a plain rectangle that covers pixel (0, 0). Size 4 rounds the box
        // and leaves that corner transparent.
        for (const auto cornerSize : { 0.0f, 4.0f })
        {
            Tips tips (cornerSize);
            // The image starts fully transparent, so any opaque pixel comes from drawTooltip.
            juce::Image image (juce::Image::ARGB, 120, 30, true);
            {
                juce::Graphics g (image);
                tips.lookAndFeel().drawTooltip (g, "Decay", 120, 30);
            }

            // (60, 2) lies inside the 6-pixel top inset, where only background is drawn.
            EXPECT_EQ (image.getPixelAt (60, 2), juce::Colour (0xfffdf6e3)) << "Background";
            EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), cornerSize > 0.0f ? 0 : 255) << cornerSize;

            bool hasText = false;
            // The scan stops at the first pixel inside the inset area that differs from the
            // background, which counts as text.
            for (int x = 6; x < 60 && ! hasText; ++x)
                for (int y = 6; y < 24 && ! hasText; ++y)
                    hasText = image.getPixelAt (x, y) != juce::Colour (0xfffdf6e3);
            EXPECT_TRUE (hasText);
        }
    }

    TEST (TooltipWindow, SwitchingOffAndOnLeavesOneWindow)
    {
        juce::Component parent;
        // Given a parent, the holder puts its tooltip window into that parent as a child.
        TooltipWindow holder (&parent, 700);
        ASSERT_NE (holder.getWindow(), nullptr);
        EXPECT_EQ (&holder.getWindow()->getLookAndFeel(), static_cast<juce::LookAndFeel*> (&holder.getTooltipLookAndFeel()));
        EXPECT_FALSE (holder.getWindow()->isOpaque());

        // Counts the juce::TooltipWindow children, whatever else the parent holds.
        const auto windows = [&]
        {
            int count = 0;
            for (auto* child : parent.getChildren())
                count += dynamic_cast<juce::TooltipWindow*> (child) != nullptr ? 1 : 0;
            return count;
        };
        EXPECT_EQ (windows(), 1);

        // Enabling an already enabled holder adds no second window. Disabling twice leaves no
        // window and a null getWindow().
        holder.setTooltipsEnabled (true);
        EXPECT_EQ (windows(), 1);
        holder.setTooltipsEnabled (false);
        holder.setTooltipsEnabled (false);
        EXPECT_EQ (holder.getWindow(), nullptr);
        EXPECT_EQ (windows(), 0);
        holder.setTooltipsEnabled (true);
        EXPECT_EQ (windows(), 1);
    }
}
