/*
 * Checks the hardware tooltip and menu-bar themes by installing each on a small
 * ThemeHoldingComponent and reading specs back through getSpec, then by painting with them. The
 * menu-bar tests first install the hardware Theme as the default theme, so that a plain
 * ThemeHoldingComponent outside the menu bar shows which specs the menu-bar theme adds only for
 * its own subtree. Popup-menu items are painted into offscreen images, and toggle buttons are
 * snapshotted inside a test window. Pixels are then compared with the expected colours, either
 * exactly or by the nearest colour distance within a region.
 */
#include "ui/themes/vintor/hardware/MenuBarTheme.h"
#include "ui/themes/vintor/hardware/TooltipTheme.h"

#include "ui/Button.h"
#include "ui/GuiTest.h"
#include "ui/TooltipKind.h"
#include "ui/TooltipWindowLookAndFeel.h"
#include "ui/theme_system/ThemeHoldingComponent.h"
#include "ui/themes/vintor/PopupMenuLookAndFeel.h"
#include "ui/themes/vintor/ThemeTestHelpers.h"
#include "ui/themes/vintor/hardware/Theme.h"

#include <gtest/gtest.h>

namespace orbo::ui
{
namespace vintor = orbo::ui::themes::vintor;

namespace
{
    // Expected menu-bar background; it is also the text colour of a highlighted popup item, the
    // toggle's normal fill and the icon colour while hovered.
    const juce::Colour darkTeal { 0xff425e60 };
    // Expected menu-bar text and highlight colour; SubtleFill and the selected toggle use this
    // same RGB at alpha 0x4c.
    const juce::Colour mint { 0xffb3d0c1 };

    // A 200 x 60 holder that takes its theme at construction, so getSpec calls on it and on
    // children added later resolve through that theme.
    struct ThemedPanel : theme_system::ThemeHoldingComponent
    {
        explicit ThemedPanel (theme_system::Theme::Ptr theme)
        {
            setSize (200, 60);
            setTheme (theme);
        }
    };
}

TEST (TooltipTheme, YellowTipsWithSlateTextThatKeepsItsCase)
{
    ThemedPanel tooltip (new vintor::hardware::TooltipTheme());

    EXPECT_EQ ((tooltip.getSpec<ColourKind, juce::Colour> (ColourKind::Background)), juce::Colour (0xffffd541));
    EXPECT_EQ ((tooltip.getSpec<ColourKind, juce::Colour> (ColourKind::Text)), juce::Colour (0xff3b474e));

    const auto body = tooltip.getSpec<TypefaceKind, Typeface> (TypefaceKind::Body);
    EXPECT_EQ (body.font.getTypefaceName(), "Cascadia Code");
    EXPECT_NEAR (body.font.getHeightInPoints(), 11.0f, 0.01f);
    EXPECT_EQ (body.textCase, TextCase::AsIs);

    const auto layout = tooltip.getSpec<TooltipKind, TooltipWindowLookAndFeel::LayoutSpec> (TooltipKind::Standard);
    EXPECT_EQ (layout.maxWidth, 350);
    EXPECT_EQ (layout.textInset, 6);
    EXPECT_EQ (layout.cornerSize, 0.0f);
    EXPECT_EQ (layout.justification, juce::Justification::centredLeft);
}

TEST (MenuBarTheme, MintOnDarkTealWithUpperCaseHeadingsOnlyInside)
{
    // Default theme for `outside`, which sets no theme of its own; its Heading4 must differ from
    // the menu-bar theme's.
    orbo::test::ScopedDefaultTheme defaultTheme (new vintor::hardware::Theme());
    ThemedPanel menuBar (new vintor::hardware::MenuBarTheme());
    theme_system::ThemeHoldingComponent outside;

    EXPECT_EQ ((menuBar.getSpec<ColourKind, juce::Colour> (ColourKind::Background)), darkTeal);
    EXPECT_EQ ((menuBar.getSpec<ColourKind, juce::Colour> (ColourKind::SubtleFill)), juce::Colour (0x4cb3d0c1));

    const auto heading = menuBar.getSpec<TypefaceKind, Typeface> (TypefaceKind::Heading4);
    EXPECT_EQ (heading.font.getTypefaceName(), "Cascadia Code");
    EXPECT_NEAR (heading.font.getHeightInPoints(), 11.0f, 0.01f);
    EXPECT_EQ (heading.textCase, TextCase::Upper);
    // The upper-case Heading4 in this typeface belongs to the menu-bar theme alone: a component
    // outside it gets another typeface.
    EXPECT_NE ((outside.getSpec<TypefaceKind, Typeface> (TypefaceKind::Heading4)).font.getTypefaceName(), "Cascadia Code");

    // Its popup menus: dark teal, mint text, a mint highlight with dark-teal text.
    vintor::PopupMenuLookAndFeel menus (vintor::PopupMenuKind::PresetMenu, menuBar);
    juce::PopupMenu::Item item ("preset");
    item.itemID = 1;
    // Paints the same item unhighlighted, then highlighted; background and text colours swap
    // between the two passes.
    for (const auto highlighted : { false, true })
    {
        // Cleared to transparent ARGB, so any pixel checked was put there by the look-and-feel.
        juce::Image image (juce::Image::ARGB, 160, 30, true);
        {
            // The Graphics is scoped so it is destroyed, and its drawing finished, before the
            // pixels are read.
            juce::Graphics g (image);
            menus.drawPopupMenuItemWithOptions (g, { 0, 0, 160, 30 }, highlighted, item, juce::PopupMenu::Options());
        }
        // Pixel (5, 2) lies inside the item but clear of the text, so it shows the fill alone.
        EXPECT_EQ (image.getPixelAt (5, 2), highlighted ? mint : darkTeal);
        const auto textColour = highlighted ? darkTeal : mint;
        // Anti-aliased text seldom hits the exact colour, so any pixel in the text region within
        // distance 40 of it passes.
        EXPECT_LT (orbo::test::closestDistance (image, textColour, { 6, 7, 140, 16 }), 40) << "text in the text colour";
    }
}

// The top bar's toggles: a flat dark-teal square with a mint icon, solid mint with a dark-teal icon
// while hovered, translucent mint when selected; other kinds are invisible.
TEST (MenuBarTheme, ToggleButtonsShowNormalHoveredAndSelectedLooks)
{
    // The test window and the mouse move below need a display.
    ORBO_REQUIRE_DISPLAY();

    orbo::test::ScopedDefaultTheme defaultTheme (new vintor::hardware::Theme());
    ThemedPanel menuBar (new vintor::hardware::MenuBarTheme());
    Button toggle (ButtonKind::Toggle, {}, IconKind::Gear);
    Button selected (ButtonKind::Toggle, {}, IconKind::Gear);
    Button other (ButtonKind::Flat, "x");
    toggle.setBounds (0, 0, 28, 28);
    selected.setBounds (40, 0, 28, 28);
    other.setBounds (80, 0, 28, 28);
    selected.setSelected (true);
    for (auto* b : { &toggle, &selected, &other })
        menuBar.addAndMakeVisible (b);

    // The toggle reads its Button typeface through its parent, so its height follows the menu-bar
    // theme once added; its width is a fixed 28.
    EXPECT_EQ (toggle.getDesiredSize(), juce::Rectangle<float> (0.0f, 0.0f, 28.0f, (toggle.getSpec<TypefaceKind, Typeface> (TypefaceKind::Button)).font.getHeight()));

    // Snapshots come only after the panel is shown in a window, because the hovered look needs
    // real mouse input.
    orbo::test::TestWindow window (menuBar);

    const auto normal = orbo::test::snapshot (toggle);
    EXPECT_EQ (normal.getPixelAt (1, 1), darkTeal);
    EXPECT_LT (orbo::test::closestDistance (normal, mint, { 4, 4, 20, 20 }), 60) << "a mint icon";

    EXPECT_LT (orbo::test::colourDistance (orbo::test::snapshot (selected).getPixelAt (1, 1), juce::Colour (0x4cb3d0c1)), 8)
        << "translucent mint";

    // Moves the mouse to the centre of the 28 x 28 toggle, so the next snapshot shows its hovered
    // look.
    window.moveTo (toggle, { 14.0f, 14.0f });
    const auto hovered = orbo::test::snapshot (toggle);
    EXPECT_EQ (hovered.getPixelAt (1, 1), mint);
    EXPECT_LT (orbo::test::closestDistance (hovered, darkTeal, { 4, 4, 20, 20 }), 60) << "a dark-teal icon";

    // A Flat button paints nothing under this theme, so its painted bounds are empty.
    EXPECT_TRUE (orbo::test::paintedBounds (orbo::test::snapshot (other)).isEmpty());
}

} // namespace orbo::ui
