/*
 * Checks the LCD theme family: the screen theme's colours and upper-case lettering, the overlay
 * theme that inherits from it, and the grid-square theme, which holds combo-box specs alone. Specs
 * are read back through getSpec on LcdPanel holders. Buttons made by addButton are parented to
 * such a panel, so their look comes from its theme, and are then snapshotted and compared pixel by
 * pixel or by nearest colour distance. The overlay test also paints a Background placed on the
 * panel to check its backdrop and outline.
 */
#include "ui/themes/vintor/lcd/GridSquareTheme.h"
#include "ui/themes/vintor/lcd/OverlayTheme.h"
#include "ui/themes/vintor/lcd/Theme.h"

#include "ui/Background.h"
#include "ui/Button.h"
#include "ui/ComboBox.h"
#include "ui/GuiTest.h"
#include "ui/theme_system/ThemeHoldingComponent.h"
#include "ui/themes/vintor/ButtonPainter.h"
#include "ui/themes/vintor/ThemeTestHelpers.h"

#include <gtest/gtest.h>

namespace orbo::ui
{
namespace lcd = orbo::ui::themes::vintor::lcd;
using orbo::ui::themes::vintor::ButtonPainter;

namespace
{
    // The LCD's light foreground; the tab fills, the tab frame and the overlay's Accent use it.
    const juce::Colour lcdSage { 0xff9bb7a9 };
    // The LCD's dark control background, also the caption colour on solid sage and on solid
    // yellow.
    const juce::Colour lcdDarkTeal { 0xff003a3e };

    // A 200 x 100 holder whose theme is set at construction, so buttons added to it are styled by
    // that theme.
    struct LcdPanel : theme_system::ThemeHoldingComponent
    {
        explicit LcdPanel (theme_system::Theme::Ptr theme)
        {
            setSize (200, 100);
            setTheme (theme);
        }
    };

    // The caller owns the button while the parent only refers to it. Buttons declared after their
    // panel are destroyed first and take themselves out of it.
    std::unique_ptr<Button> addButton (juce::Component& parent, ButtonKind kind, const juce::String& caption,
                                       std::optional<IconKind> icon, juce::Rectangle<int> bounds)
    {
        auto button = std::make_unique<Button> (kind, caption, icon);
        button->setBounds (bounds);
        parent.addAndMakeVisible (*button);
        return button;
    }

}

TEST (LcdTheme, ColoursAndLetteringOfTheScreen)
{
    LcdPanel screen (new lcd::Theme());

    const std::pair<ColourKind, juce::uint32> colours[] = {
        { ColourKind::Foreground, 0xff9bb7a9 }, { ColourKind::ControlBackground, 0xff003a3e },
        { ColourKind::SubtleFill, 0xff4d5a54 }, { ColourKind::ControlText, 0xff9bb7a9 },
        { ColourKind::AccentText, 0xff003a3e }, { ColourKind::Accent, 0xff9bb7a9 },
        { ColourKind::Background, 0xff425e60 }, { ColourKind::Green, 0xff859900 },
    };
    // Each kind is checked against its expected ARGB value; the failure message prints the kind as
    // an int to show which entry failed.
    for (const auto& [kind, argb] : colours)
        EXPECT_EQ ((screen.getSpec<ColourKind, juce::Colour> (kind)), juce::Colour (argb)) << (int) kind;

    // Each listed kind must use the same monospaced face in upper case; only the point sizes
    // differ.
    const std::pair<TypefaceKind, float> typefaces[] = {
        { TypefaceKind::Body, 9.0f }, { TypefaceKind::Button, 9.0f }, { TypefaceKind::Value, 8.0f }, { TypefaceKind::Detail, 7.0f },
    };
    for (const auto& [kind, points] : typefaces)
    {
        const auto typeface = screen.getSpec<TypefaceKind, Typeface> (kind);
        EXPECT_EQ (typeface.font.getTypefaceName(), "Cascadia Code");
        EXPECT_NEAR (typeface.font.getHeightInPoints(), points, 0.01f);
        EXPECT_EQ (typeface.textCase, TextCase::Upper);
    }

    // The overlay has its own body size, case and Foreground, but its Accent falls back to the LCD
    // screen theme it derives from.
    LcdPanel overlay (new lcd::OverlayTheme());
    const auto body = overlay.getSpec<TypefaceKind, Typeface> (TypefaceKind::Body);
    EXPECT_NEAR (body.font.getHeightInPoints(), 11.0f, 0.01f);
    EXPECT_EQ (body.textCase, TextCase::AsIs) << "overlay text keeps its case";
    EXPECT_EQ ((overlay.getSpec<TypefaceKind, Typeface> (TypefaceKind::Button)).textCase, TextCase::Upper);
    EXPECT_EQ ((overlay.getSpec<ColourKind, juce::Colour> (ColourKind::Foreground)), juce::Colour (0xffffd541));
    EXPECT_EQ ((overlay.getSpec<ColourKind, juce::Colour> (ColourKind::Accent)), lcdSage) << "from its own LCD parent";
    EXPECT_EQ ((overlay.getSpec<ColourKind, juce::Colour> (ColourKind::Transparent)), juce::Colour (0x00ffffff));
}

// A selected LCD tab is solid sage with dark text, an unselected one a sage frame with a faint
// sage fill; kinds the screen does not style draw nothing.
TEST (LcdTheme, TabAndToggleButtonsAndUnstyledKinds)
{
    LcdPanel screen (new lcd::Theme());
    auto selected = addButton (screen, ButtonKind::Tab, "WWW", {}, { 0, 0, 60, 20 });
    auto unselected = addButton (screen, ButtonKind::Tab, "WWW", {}, { 70, 0, 60, 20 });
    auto filled = addButton (screen, ButtonKind::Filled, "WWW", {}, { 140, 0, 60, 20 });
    selected->setSelected (true);

    // Both the inner (1, 1) and the corner (0, 0) pixels must be sage, so a selected tab is filled
    // right into its corners.
    const auto on = orbo::test::snapshot (*selected);
    EXPECT_EQ (on.getPixelAt (1, 1), lcdSage);
    EXPECT_EQ (on.getPixelAt (0, 0), lcdSage);
    EXPECT_LT (orbo::test::closestDistance (on, lcdDarkTeal), 60) << "dark caption";

    const auto off = orbo::test::snapshot (*unselected);
    // The left edge at mid-height carries the frame, while (2, 2) inside shows only the fill, at
    // alpha about 64 of 255.
    EXPECT_EQ (off.getPixelAt (0, 10), lcdSage) << "frame";
    EXPECT_NEAR (off.getPixelAt (2, 2).getAlpha(), 64, 1) << "faint fill inside";

    // Filled is a kind the screen theme does not style: it paints nothing, yet still reports a
    // desired width from its caption.
    EXPECT_TRUE (orbo::test::paintedBounds (orbo::test::snapshot (*filled)).isEmpty()) << "neutral hardware records";
    EXPECT_TRUE (filled->getDesiredSize().getWidth() > 0.0f) << "but it still measures its caption";

    // A tab with icon and caption: 5 + 6 + 10 + caption + 2 + 5 wide, at least 20 high.
    auto withIcon = addButton (screen, ButtonKind::Tab, "kick", IconKind::Note, { 0, 30, 80, 20 });
    const auto typeface = withIcon->getSpec<TypefaceKind, Typeface> (TypefaceKind::Button);
    // The caption is measured upper-cased, as the Button typeface's TextCase::Upper shows it, and
    // rounded up to whole pixels.
    const auto caption = std::ceil (typeface.font.getStringWidthFloat ("KICK"));
    // For example, a caption 24 pixels wide gives 5 + 6 + 10 + 24 + 2 + 5 = 52 wide; the height
    // stays at its 20 minimum.
    EXPECT_EQ (withIcon->getDesiredSize(), juce::Rectangle<float> (0.0f, 0.0f, 5.0f + 6.0f + 10.0f + caption + 2.0f + 5.0f, 20.0f));
}

TEST (LcdOverlayTheme, RoundTogglesSolidBarsAndAnOutlinedBackdrop)
{
    LcdPanel overlay (new lcd::OverlayTheme());
    Background backdrop (BackgroundKind::Control, &overlay);
    // The panel gets 101 rows, so that (100, 50) lies at its centre; alpha is forced opaque below,
    // so only the colour is compared, not its coverage.
    overlay.setSize (200, 101);

    const auto panel = orbo::test::snapshot (overlay);
    EXPECT_EQ (panel.getPixelAt (100, 50).withAlpha ((juce::uint8) 255), lcdDarkTeal) << "dark teal backdrop";
    EXPECT_LT (orbo::test::colourDistance (panel.getPixelAt (100, 0).withAlpha ((juce::uint8) 255), juce::Colour (0xffcecece)), 12)
        << "grey outline";

    auto toggle = addButton (overlay, ButtonKind::Toggle, {}, IconKind::Cross, { 10, 10, 28, 28 });
    auto bar = addButton (overlay, ButtonKind::Filled, "ok", {}, { 50, 10, 60, 21 });

    // The round toggle reports exactly its 28 x 28 square rather than a size taken from text.
    EXPECT_EQ (toggle->getDesiredSize(), juce::Rectangle<float> (0.0f, 0.0f, 28.0f, 28.0f));
    const auto round = orbo::test::snapshot (*toggle);
    // The top-left corner lies outside the circle and stays transparent.
    EXPECT_EQ (round.getPixelAt (1, 1).getAlpha(), 0) << "round";
    // The region 10..18 across the top two rows covers the ring's topmost arc.
    EXPECT_LT (orbo::test::closestDistance (round, juce::Colour (0xffffd541), { 10, 0, 8, 2 }), 40) << "yellow ring";
    EXPECT_LT (orbo::test::closestDistance (round, juce::Colour (0xffffd541), { 8, 8, 12, 12 }), 60) << "yellow icon";
    // (14, 20) lies below the centre, between the icon and the ring, where only the translucent
    // dark fill shows.
    EXPECT_LT (orbo::test::colourDistance (round.getPixelAt (14, 20), juce::Colour (0xe6003a3e)), 8) << "translucent dark inside";

    const auto solid = orbo::test::snapshot (*bar);
    EXPECT_EQ (solid.getPixelAt (1, 1), juce::Colour (0xffffd541));
    EXPECT_LT (orbo::test::closestDistance (solid, lcdDarkTeal), 60) << "dark caption";
    // The bar must ask for at least the 21 rows it was given.
    EXPECT_GE (bar->getDesiredSize().getHeight(), 21.0f);
}

TEST (LcdGridSquareTheme, HoldsOnlyComboBoxSpecs)
{
    const lcd::GridSquareTheme theme;
    // A root theme with no parent: a spec it lacks, such as Accent, is not found at all rather
    // than inherited.
    EXPECT_EQ (theme.getParent(), nullptr);
    EXPECT_EQ ((theme.findSpec<ColourKind, juce::Colour> (ColourKind::Accent)), nullptr);
    EXPECT_EQ ((theme.getSpec<ComboBoxKind, ComboBox::TypefaceSpec> (ComboBoxKind::Standard)).textTypeface, TypefaceKind::Value);
}

} // namespace orbo::ui
