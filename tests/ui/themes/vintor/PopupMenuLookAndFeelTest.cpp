/*
 * Checks how PopupMenuLookAndFeel draws and measures JUCE popup menu items, using colours, a
 * typeface, icons and per-kind sizes that it reads from the theme of the holder it is built with.
 * MenuOwner supplies that theme, and drawMenuItem paints a single item into a transparent image
 * through drawPopupMenuItemWithOptions. Pixel checks on that image show insets, columns and
 * colours. The tests cover separators, colours by highlight and enablement, tick and sub-menu
 * arrow columns, ideal sizes measured in the drawn text case, the width cap with an ellipsis,
 * drawing with no theme, and closing an open menu when its owner is destroyed.
 */
#include "ui/themes/vintor/PopupMenuLookAndFeel.h"

#include "ui/GuiTest.h"
#include "ui/IconKind.h"
#include "ui/IconPainter.h"
#include "ui/theme_system/ThemeHoldingComponent.h"
#include "ui/themes/vintor/ThemeTestHelpers.h"

#include <gtest/gtest.h>

namespace orbo::ui
{
using orbo::ui::themes::vintor::PopupMenuKind;
using orbo::ui::themes::vintor::PopupMenuLookAndFeel;

namespace
{
    // Opaque colours are used so the pixel checks can compare drawn pixels to them exactly. The
    // subtle fill is half transparent.
    const juce::Colour menuBackground { 0xff102030 };
    const juce::Colour menuText { 0xffe0e0e0 };
    const juce::Colour menuAccent { 0xff30c030 };
    const juce::Colour accentText { 0xff000080 };
    const juce::Colour subtleFill { 0x80ff0000 };

    // Sizes for the context menu have zeros where the tick menu has its 8 wide tick and arrow
    // columns.
    PopupMenuLookAndFeel::SizeSpec contextSizes() { return { 2, 5, 60, 7, 12, 0, 0, 0, 2.0f, 2.0f }; }
    PopupMenuLookAndFeel::SizeSpec tickSizes() { return { 2, 5, 140, 7, 6, 6, 8, 8, 2.0f, 2.0f }; }
    // Matches the tick menu except that it has no tick column and adds 200 as a maximum width.
    PopupMenuLookAndFeel::SizeSpec presetSizes() { return { 2, 5, 140, 7, 6, 6, 0, 8, 2.0f, 2.0f, 200 }; }

    /** A component carrying a theme with the menu colours (optionally a transparent background, so
        that only text and icons leave pixels), an upper-case body typeface, square tick and arrow
        icons and the sizes of two menu kinds. */
    struct MenuOwner : theme_system::ThemeHoldingComponent
    {
        // A transparent Background and Accent leave only text and icons in the image, so painted
        // bounds and maximum alpha measure just those.
        explicit MenuOwner (bool transparentBackground = false)
        {
            theme_system::Theme::Ptr theme = new theme_system::Theme ("menu test");
            theme->setScheme<ColourKind, juce::Colour> ({
                { ColourKind::Background, transparentBackground ? juce::Colour (0x00000000) : menuBackground },
                { ColourKind::Text, menuText },
                { ColourKind::Accent, transparentBackground ? juce::Colour (0x00000000) : menuAccent },
                { ColourKind::AccentText, accentText },
                { ColourKind::SubtleFill, subtleFill },
            });
            // A bold 20 point upper-case body face, so ideal sizes must be measured on the
            // upper-cased text.
            theme->setScheme<TypefaceKind, Typeface> ({ { TypefaceKind::Body, Typeface { juce::Font (20.0f, juce::Font::bold), TextCase::Upper } } });

            // One 4 x 4 square serves as both the tick and the arrow icon, so the painted bounds
            // of either are an exact 4 x 4 rectangle.
            auto square = std::make_shared<IconPainter>();
            square->path.addRectangle (0.0f, 0.0f, 4.0f, 4.0f);
            theme->setScheme<IconKind, std::shared_ptr<IconPainter>> ({ { IconKind::Tick, square }, { IconKind::CaretRight, square } });
            theme->setScheme<PopupMenuKind, PopupMenuLookAndFeel::SizeSpec> ({
                { PopupMenuKind::ContextMenu, contextSizes() },
                { PopupMenuKind::TickMenu, tickSizes() },
                { PopupMenuKind::PresetMenu, presetSizes() },
            });
            setTheme (theme);
        }
    };

    // Builds an enabled item with id 1 from a caption.
    juce::PopupMenu::Item item (const juce::String& caption)
    {
        juce::PopupMenu::Item i (caption);
        i.itemID = 1;
        return i;
    }

    // Paints into a fully transparent ARGB image, 120 x 40 by default, using default menu options.
    juce::Image drawMenuItem (PopupMenuLookAndFeel& lookAndFeel, const juce::PopupMenu::Item& menuItem, bool highlighted,
                          int width = 120, int height = 40)
    {
        juce::Image image (juce::Image::ARGB, width, height, true);
        juce::Graphics g (image);
        lookAndFeel.drawPopupMenuItemWithOptions (g, { 0, 0, width, height }, highlighted, menuItem, juce::PopupMenu::Options());
        return image;
    }

    // Returns 0 for an empty or fully transparent image.
    int maximumAlpha (const juce::Image& image)
    {
        int alpha = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                alpha = juce::jmax (alpha, (int) image.getPixelAt (x, y).getAlpha());
        return alpha;
    }
}

TEST (PopupMenuLookAndFeel, SeparatorIsAFaintLineInsetByBorderAndItemInset)
{
    MenuOwner owner;
    PopupMenuLookAndFeel lookAndFeel (PopupMenuKind::ContextMenu, owner);

    juce::PopupMenu::Item separator;
    separator.isSeparator = true;

    // A 100 x 5 separator. Its line sits at y 2 and runs from x 14 to 85, inset 2 + 12 from both
    // ends.
    const auto image = drawMenuItem (lookAndFeel, separator, false, 100, 5);
    // 51 of 255 is an alpha of 0.2 for the text colour over the background.
    const auto line = menuBackground.overlaidWith (menuText.withAlpha ((juce::uint8) 51));

    EXPECT_LT (orbo::test::colourDistance (image.getPixelAt (14, 2), line), 4) << "inset 2 + 12 from the left, at the vertical middle";
    EXPECT_LT (orbo::test::colourDistance (image.getPixelAt (85, 2), line), 4);
    EXPECT_EQ (image.getPixelAt (13, 2), menuBackground);
    EXPECT_EQ (image.getPixelAt (86, 2), menuBackground);
    EXPECT_EQ (image.getPixelAt (50, 1), menuBackground);
    EXPECT_EQ (image.getPixelAt (50, 3), menuBackground);
    EXPECT_EQ (image.getPixelAt (1, 2).getAlpha(), 0) << "the border stays clear";

    const auto highlighted = drawMenuItem (lookAndFeel, separator, true, 100, 5);
    EXPECT_EQ (highlighted.getPixelAt (5, 0), menuBackground) << "a highlighted separator keeps the background";

    // The column separator is drawn as a 1 pixel line in the subtle fill, only inside the given
    // rectangle.
    EXPECT_EQ (lookAndFeel.getPopupMenuColumnSeparatorWidthWithOptions (juce::PopupMenu::Options()), 1);
    juce::Image column (juce::Image::ARGB, 3, 10, true);
    {
        juce::Graphics g (column);
        lookAndFeel.drawPopupMenuColumnSeparatorWithOptions (g, { 1, 0, 1, 10 }, juce::PopupMenu::Options());
    }
    EXPECT_LT (orbo::test::colourDistance (column.getPixelAt (1, 5), subtleFill), 4);
    EXPECT_EQ (column.getPixelAt (0, 5).getAlpha(), 0);
}

TEST (PopupMenuLookAndFeel, ItemColoursFollowHighlightAndEnablement)
{
    MenuOwner owner;
    PopupMenuLookAndFeel lookAndFeel (PopupMenuKind::ContextMenu, owner);
    EXPECT_EQ (drawMenuItem (lookAndFeel, item ("w"), false).getPixelAt (3, 1), menuBackground);
    EXPECT_EQ (drawMenuItem (lookAndFeel, item ("w"), true).getPixelAt (3, 1), menuAccent);

    // On a transparent background only the text leaves pixels: its strongest pixel shows its alpha.
    MenuOwner clearOwner (true);
    PopupMenuLookAndFeel clear (PopupMenuKind::ContextMenu, clearOwner);
    auto disabled = item ("WWW");
    disabled.isEnabled = false;

    EXPECT_EQ (maximumAlpha (drawMenuItem (clear, item ("WWW"), false)), 255);
    // 102 of 255 is 0.4 of the text's full alpha.
    EXPECT_EQ (maximumAlpha (drawMenuItem (clear, disabled, false)), 102) << "a disabled item's text at 0.4 of Text's alpha";
    EXPECT_EQ (maximumAlpha (drawMenuItem (clear, disabled, true)), 255) << "highlighted: AccentText, enabled or not";

}

TEST (PopupMenuLookAndFeel, TickColumnKeepsTextsAligned)
{
    MenuOwner owner (true);
    PopupMenuLookAndFeel tickMenu (PopupMenuKind::TickMenu, owner);
    PopupMenuLookAndFeel contextMenu (PopupMenuKind::ContextMenu, owner);

    auto ticked = item ("X");
    ticked.isTicked = true;

    // Inner box starts at 2 + 6 = 8; the tick column is 8 wide, then a gap of 6: text from 22.
    const auto tickedImage = drawMenuItem (tickMenu, ticked, false);
    const auto untickedImage = drawMenuItem (tickMenu, item ("X"), false);

    const auto tickPixels = orbo::test::paintedBounds (tickedImage.getClippedImage ({ 0, 0, 16, 40 }));
    // The 8 wide column at x 8 centres the 4 wide square at x 10, and the 40 high item centres it
    // at y 18.
    EXPECT_EQ (tickPixels, juce::Rectangle<int> (10, 18, 4, 4)) << "the tick icon centred in its column";

    // Clips from x 16 to skip the tick column, then shifts the bounds back into item coordinates.
    const auto textOf = [] (const juce::Image& image) { return orbo::test::paintedBounds (image.getClippedImage ({ 16, 0, 104, 40 })).translated (16, 0); };
    // A ticked and an unticked item have their text at the same x.
    EXPECT_EQ (textOf (tickedImage).getX(), textOf (untickedImage).getX());
    EXPECT_GE (textOf (untickedImage).getX(), 22);
    // The upper bound leaves room for the glyph's own left side bearing.
    EXPECT_LE (textOf (untickedImage).getX(), 24);

    // Without a tick column the text starts right after the item inset (2 + 12), no gap.
    const auto contextText = orbo::test::paintedBounds (drawMenuItem (contextMenu, ticked, false));
    EXPECT_GE (contextText.getX(), 14);
    EXPECT_LE (contextText.getX(), 16);

    // A sub-menu item shows the arrow icon at the right end of the inner box.
    auto withSubMenu = item ("X");
    withSubMenu.subMenu = std::make_unique<juce::PopupMenu>();
    const auto arrowImage = drawMenuItem (tickMenu, withSubMenu, false);
    EXPECT_EQ (orbo::test::paintedBounds (arrowImage.getClippedImage ({ 100, 0, 20, 40 })).translated (100, 0),
               juce::Rectangle<int> (106, 18, 4, 4)) << "arrow column 8 wide ending at 120 - 2 - 6";
}

TEST (PopupMenuLookAndFeel, IdealSizesMeasureTextAsDrawn)
{
    MenuOwner owner;
    PopupMenuLookAndFeel tickMenu (PopupMenuKind::TickMenu, owner);
    PopupMenuLookAndFeel contextMenu (PopupMenuKind::ContextMenu, owner);

    const juce::Font font (20.0f, juce::Font::bold);
    const juce::String longText ("a long item text that is wide");
    // Measured on the upper-cased text because the body typeface draws in upper case.
    const auto upperWidth = (int) std::ceil (font.getStringWidthFloat (longText.toUpperCase()));
    // The expected item height is the font height rounded up, plus 14.
    const auto height = (int) std::ceil (font.getHeight()) + 14;

    int width = 0, itemHeight = 0;
    tickMenu.getIdealPopupMenuItemSize (longText, false, 17, width, itemHeight);
    // The tick menu adds 2 * (6 + 6) for the inset and gap on each side and 2 * 8 for the tick and
    // arrow columns.
    EXPECT_EQ (width, upperWidth + 2 * (6 + 6) + 2 * 8) << "measured in the upper case it is drawn in";
    EXPECT_EQ (itemHeight, height);

    contextMenu.getIdealPopupMenuItemSize (longText, false, 17, width, itemHeight);
    // The context menu has no columns, so only the inset of 12 on each side is added.
    EXPECT_EQ (width, upperWidth + 2 * 12);

    contextMenu.getIdealPopupMenuItemSize ("a", false, 17, width, itemHeight);
    // A short text is widened to the kind's minimum: 60 for context menus and 140 for tick menus.
    EXPECT_EQ (width, 60) << "at least the minimum width";
    tickMenu.getIdealPopupMenuItemSize ("a", false, 17, width, itemHeight);
    EXPECT_EQ (width, 140);

    contextMenu.getIdealPopupMenuItemSize ({}, true, 17, width, itemHeight);
    // For a separator the text is ignored and the height comes from the size spec.
    EXPECT_EQ (itemHeight, 5) << "separator height";

    EXPECT_EQ (contextMenu.getPopupMenuBorderSize(), 2);

    // The drawn text of the widest item fits the text box that the ideal width leaves.
    auto wide = item (longText);
    const auto columnWidth = upperWidth + 2 * 12 + 2 * 2;   // ideal width plus the border on both sides
    MenuOwner clearOwner (true);
    PopupMenuLookAndFeel clear (PopupMenuKind::ContextMenu, clearOwner);
    const auto image = drawMenuItem (clear, wide, false, columnWidth, 40);
    const auto painted = orbo::test::paintedBounds (image);
    // 14 is the border of 2 plus the inset of 12 on the right.
    EXPECT_LE (painted.getRight(), columnWidth - 14) << "not cut off by an ellipsis";
    EXPECT_GE (painted.getWidth(), upperWidth - 3);
}

// A preset's name comes from its file and may be of any length: the menu grows with it only up to
// its maximum width, and the text that does not fit ends in "..." inside the item.
TEST (PopupMenuLookAndFeel, ItemsGrowToTheMaximumWidthAndLongerTextsEndInAnEllipsis)
{
    MenuOwner owner;
    PopupMenuLookAndFeel presetMenu (PopupMenuKind::PresetMenu, owner);
    // 200 W's are far wider than the preset menu's maximum width of 200.
    const auto name = juce::String::repeatedString ("W", 200);

    int width = 0, height = 0;
    presetMenu.getIdealPopupMenuItemSize (name, false, 17, width, height);
    // The ideal width is capped at the maximum.
    EXPECT_EQ (width, 200);
    presetMenu.getIdealPopupMenuItemSize ("a", false, 17, width, height);
    EXPECT_EQ (width, 140) << "short names as before";

    MenuOwner clearOwner (true);
    PopupMenuLookAndFeel clear (PopupMenuKind::PresetMenu, clearOwner);
    // 204 is the capped width of 200 plus a border of 2 on each side.
    const auto image = drawMenuItem (clear, item (name), false, 204, 40);
    const auto painted = orbo::test::paintedBounds (image);
    EXPECT_LE (painted.getRight(), 204 - 2 - 6 - 8) << "inside the text box, left of the arrow column";

    // The last glyphs drawn are the dots of the ellipsis, low on the line, not a cut-off "W".
    const auto end = orbo::test::paintedBounds (image.getClippedImage (painted.withLeft (painted.getRight() - 4)));
    // The last 4 columns are less than half as tall as the whole text, which fits dots at the
    // baseline rather than full-height W glyphs.
    EXPECT_LT (end.getHeight() * 2, painted.getHeight());
}

TEST (PopupMenuLookAndFeel, WithoutAnyThemeItDrawsPlainSizes)
{
    juce::Component unthemed;
    // A bare holder around an unthemed component, so neither it nor any parent provides a theme.
    struct Holder : theme_system::ThemeHolder
    {
        explicit Holder (juce::Component& c) : ThemeHolder (c) {}
    } holder (unthemed);

    orbo::test::ScopedDefaultTheme noDefault (nullptr);
    // SettingsMenu has no sizes in any theme, so every spec it reads is empty.
    PopupMenuLookAndFeel lookAndFeel (PopupMenuKind::SettingsMenu, holder);

    int width = 0, height = 0;
    lookAndFeel.getIdealPopupMenuItemSize ({}, true, 17, width, height);
    // An empty spec gives a separator height and border of 0.
    EXPECT_EQ (height, 0);
    EXPECT_EQ (lookAndFeel.getPopupMenuBorderSize(), 0);

    auto disabled = item ("abc");
    disabled.isEnabled = false;
    disabled.isTicked = true;
    disabled.subMenu = std::make_unique<juce::PopupMenu>();
    // A zero-sized and a 3 x 2 item with every feature set only need to paint without failing.
    drawMenuItem (lookAndFeel, disabled, false, 0, 0);
    drawMenuItem (lookAndFeel, disabled, true, 3, 2);
    juce::Image image (juce::Image::ARGB, 4, 4, true);
    juce::Graphics g (image);
    // Both an empty and a 4 x 4 background are drawn with no theme.
    lookAndFeel.drawPopupMenuBackground (g, 0, 0);
    lookAndFeel.drawPopupMenuBackground (g, 4, 4);
}

// A menu still open when its owner (look-and-feel and theme holder) is destroyed is closed, and
// nothing draws through the freed holder afterwards (run under AddressSanitizer to see it).
TEST (PopupMenuLookAndFeel, OpenMenuOutlivingItsOwnerIsClosed)
{
    // Opening a real popup menu needs a display.
    ORBO_REQUIRE_DISPLAY();

    struct Owner : MenuOwner
    {
        // Being a member, the look-and-feel is destroyed together with its holder. It is built
        // after the MenuOwner base has set the theme.
        PopupMenuLookAndFeel lookAndFeel { PopupMenuKind::TickMenu, *this };
    };

    juce::Component window;
    window.setSize (200, 100);
    orbo::test::TestWindow testWindow (window);

    auto owner = std::make_unique<Owner>();
    owner->setBounds (10, 10, 100, 30);
    window.addAndMakeVisible (*owner);

    juce::PopupMenu menu;
    menu.setLookAndFeel (&owner->lookAndFeel);
    menu.addItem (1, "one", true, true);
    juce::PopupMenu sub;
    sub.addItem (3, "three");
    menu.addSubMenu ("two", sub);
    // The menu opens asynchronously, so the message loop has to run before it counts as modal.
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (owner.get()));

    auto modalCount = [] { return juce::ModalComponentManager::getInstance()->getNumModalComponents(); };
    // Fails the test early if the menu never opens, since closing it would then prove nothing.
    ASSERT_TRUE (orbo::test::runMessageLoopUntil ([&] { return modalCount() > 0; }));

    owner.reset();
    // The modal count is checked right after the reset, so the menu must close during the owner's
    // destruction.
    EXPECT_EQ (modalCount(), 0) << "closed together with its owner";
    // Runs queued callbacks with the owner gone, so any late drawing through the look-and-feel
    // would happen here.
    orbo::test::runMessageLoop (50);
}

} // namespace orbo::ui
