/*
 * Tests the hardware theme. Its colours, sizes and typefaces are read through the process-wide
 * default theme, with legacy values wherever the hardware theme sets none. Its icon painters are
 * checked against the hardware paths, with legacy painters as fallbacks. The tests also cover its
 * records for buttons, dials, combo boxes, popup menus and tooltips, the reference counts when the
 * default theme is replaced, and how buttons paint under it. Tests that change the default theme
 * hold a ScopedDefaultTheme, so the previous default returns when the test ends.
 */
#include "ui/themes/vintor/hardware/Theme.h"

#include "ui/Button.h"
#include "ui/ButtonKind.h"
#include "ui/GuiTest.h"
#include "ui/ComboBox.h"
#include "ui/DialWithLabel.h"
#include "ui/IconPainter.h"
#include "ui/SizeKind.h"
#include "ui/TooltipKind.h"
#include "ui/TooltipWindowLookAndFeel.h"
#include "ui/theme_system/ThemeHoldingComponent.h"
#include "ui/themes/legacy/DefaultTheme.h"
#include "ui/themes/vintor/ButtonPainter.h"
#include "ui/themes/vintor/ComboBoxPainter.h"
#include "ui/themes/vintor/DialPainter.h"
#include "ui/themes/vintor/PopupMenuLookAndFeel.h"
#include "ui/themes/vintor/ThemeTestHelpers.h"
#include "ui/themes/vintor/hardware/IconPaths.h"

#include <gtest/gtest.h>

namespace orbo::ui::themes::vintor
{
namespace
{
    // Holds no theme of its own, so every getSpec on it falls through to the default theme.
    struct PlainComponent : theme_system::ThemeHoldingComponent {};
}

// A component with no theme of its own resolves through the default theme: the hardware values
// where the hardware theme sets them, the legacy values everywhere else.
TEST (HardwareTheme, LookupsThroughTheDefaultThemeMixHardwareAndLegacyValues)
{
    orbo::test::ScopedDefaultTheme defaultTheme (new hardware::Theme());
    PlainComponent component;

    // Expected ARGB values per kind. The entries under "Legacy." are ones the hardware theme
    // leaves to the legacy theme.
    const std::pair<ColourKind, juce::uint32> colours[] = {
        { ColourKind::Background, 0xff425e60 },
        { ColourKind::ControlBackground, 0xfff4ebd9 },
        { ColourKind::SubtleFill, 0x1a363636 },
        { ColourKind::Foreground, 0xff3b474e },
        { ColourKind::Accent, 0xff9bb7a9 },
        { ColourKind::AccentText, 0xfffffdf2 },
        { ColourKind::Text, 0xffb3d0c1 },
        { ColourKind::ControlText, 0xff3b474e },
        { ColourKind::Cyan, 0xff9bb7a9 },
        { ColourKind::Blue, 0xff347288 },
        { ColourKind::Red, 0xffbf5359 },
        // The track colours, Kick to Cymbal.
        { ColourKind::Violet, 0xffb062ff },
        { ColourKind::Magenta, 0xffff78a6 },
        { ColourKind::Orange, 0xffff8159 },
        { ColourKind::Yellow, 0xffffd541 },
        // Legacy.
        { ColourKind::Green, 0xff859900 },
        { ColourKind::Transparent, 0x00000000 },
        { ColourKind::White, 0xffffffff },
        { ColourKind::MutedForeground, 0xff839496 },
    };

    for (const auto& [kind, argb] : colours)
        EXPECT_EQ ((component.getSpec<ColourKind, juce::Colour> (kind)), juce::Colour (argb)) << "colour kind " << (int) kind;

    // The hardware theme sets these three sizes.
    EXPECT_EQ ((component.getSpec<SizeKind, float> (SizeKind::CornerRadius)), 0.0f);
    EXPECT_EQ ((component.getSpec<SizeKind, float> (SizeKind::ControlHeight)), 32.0f);
    EXPECT_EQ ((component.getSpec<SizeKind, float> (SizeKind::SeparatorHeight)), 8.0f);

    // Body text is set in 9 points and upper case.
    const auto body = component.getSpec<TypefaceKind, Typeface> (TypefaceKind::Body);
    EXPECT_EQ (body.font.getTypefaceName(), "Cascadia Code");
    EXPECT_NEAR (body.font.getHeightInPoints(), 9.0f, 0.01f);
    EXPECT_EQ (body.textCase, TextCase::Upper);
    // applyTextCase upper-cases the text, and getTextWidth measures the text after that, so "abc"
    // is exactly as wide as "ABC".
    EXPECT_EQ (body.applyTextCase ("abc"), "ABC");
    EXPECT_FLOAT_EQ (body.getTextWidth ("abc"), body.font.getStringWidthFloat ("ABC"));

    const auto detail = component.getSpec<TypefaceKind, Typeface> (TypefaceKind::Detail);
    EXPECT_EQ (detail.font.getTypefaceName(), "Cascadia Code");
    EXPECT_NEAR (detail.font.getHeightInPoints(), 8.0f, 0.01f);
    EXPECT_EQ (detail.textCase, TextCase::Upper);

    // The hardware theme leaves Heading1 alone, so it resolves to the legacy typeface: a different
    // face, 36 high, with its case kept as is.
    const auto heading = component.getSpec<TypefaceKind, Typeface> (TypefaceKind::Heading1);
    EXPECT_NE (heading.font.getTypefaceName(), "Cascadia Code") << "headings stay legacy";
    EXPECT_FLOAT_EQ (heading.font.getHeight(), 36.0f);
    EXPECT_EQ (heading.textCase, TextCase::AsIs);
}

TEST (HardwareTheme, IconsAreTheHardwareOutlinesWithLegacyFallBacks)
{
    // Both themes are queried directly, with no default theme involved.
    const hardware::Theme theme;
    const orbo::ui::themes::legacy::DefaultTheme legacyTheme;

    using Icon = std::shared_ptr<IconPainter>;
    struct Case
    {
        IconKind kind;
        // Compared only through the bounds of the path it returns.
        juce::Path (*path)();
        bool stroked;
    };

    namespace p = hardware::icon_paths;
    const Case cases[] = {
        { IconKind::CaretDown, p::caretDown, true },   { IconKind::CaretLeft, p::caretLeft, true },
        { IconKind::CaretRight, p::caretRight, true }, { IconKind::DiceFive, p::diceFive, false },
        { IconKind::DiceSix, p::diceSix, false },      { IconKind::DotGrid, p::dotGrid, false },
        { IconKind::Save, p::save, true },             { IconKind::Gear, p::gear, false },
        { IconKind::SquareGrid, p::squareGrid, true }, { IconKind::Play, p::play, true },
        { IconKind::Stop, p::stop, true },             { IconKind::Undo, p::undo, false },
        { IconKind::Redo, p::redo, true },             { IconKind::Trash, p::trash, true },
        { IconKind::ArrowLeft, p::arrowLeft, true },   { IconKind::ArrowRight, p::arrowRight, true },
        { IconKind::Swap, p::swap, true },             { IconKind::Note, p::note, false },
        { IconKind::NoteCrossed, p::noteCrossed, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE ((int) c.kind);
        const auto icon = theme.getSpec<IconKind, Icon> (c.kind);
        // ASSERT ends the case before the null painter would be dereferenced below.
        ASSERT_NE (icon, nullptr);
        EXPECT_EQ (icon->stroked, c.stroked);
        // Bounds are compared rather than the paths themselves: equal boxes show that the painter
        // holds the outline for its kind.
        EXPECT_EQ (icon->path.getBounds(), c.path().getBounds());
        // Every hardware icon shares the same placement flags, a 1 px mitered stroke with butt
        // ends and no vertical offset, whether it is stroked or filled.
        EXPECT_EQ (icon->placement.getFlags(), 292);
        EXPECT_EQ (icon->strokeType, juce::PathStrokeType (1.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
        EXPECT_EQ (icon->verticalOffset, 0.0f);
    }

    // The caret is a stroked chevron here and a filled triangle in the legacy theme alone.
    const auto legacyCaret = legacyTheme.getSpec<IconKind, Icon> (IconKind::CaretRight);
    ASSERT_NE (legacyCaret, nullptr);
    // The legacy caret is filled, so the stroked flag checked above really comes from the hardware
    // theme.
    EXPECT_FALSE (legacyCaret->stroked);

    // Kinds the hardware theme leaves alone are the legacy painters.
    for (auto kind : { IconKind::Tick, IconKind::ArrowUp, IconKind::Cross, IconKind::Record })
    {
        const auto icon = theme.getSpec<IconKind, Icon> (kind);
        ASSERT_NE (icon, nullptr) << (int) kind;
        // Same bounds as the legacy painter, so the fallback hands over the legacy outline.
        EXPECT_EQ (icon->path.getBounds(), (legacyTheme.getSpec<IconKind, Icon> (kind))->path.getBounds());
    }

    // Kinds that only the hardware theme draws are empty in the legacy theme.
    for (auto kind : { IconKind::CaretDown, IconKind::Swap, IconKind::DiceFive, IconKind::NoteCrossed })
        EXPECT_EQ ((legacyTheme.getSpec<IconKind, Icon> (kind)), nullptr) << (int) kind;
}

namespace
{
    // True only when all nine colours are Transparent at full strength, so a button with these
    // colours draws nothing.
    bool isNeutral (const ButtonPainter::ColourSpec& c)
    {
        const ThemedColour transparent { ColourKind::Transparent, 1.0f };
        for (const auto& colour : { c.fill, c.fillSelected, c.fillHover, c.outline, c.outlineSelected, c.outlineHover, c.text, c.textSelected, c.textHover })
            if (colour != transparent)
                return false;
        return true;
    }

    bool isNeutral (const ButtonPainter::LayoutSpec& l)
    {
        // True only when every size is zero and the justification is centred.
        return l.minimumSize == 0.0f && l.outlineThickness == 0.0f && l.cornerSize == 0.0f && l.textInset == 0.0f
            && l.iconSize == 0.0f && l.iconLeadingSpace == 0.0f && l.iconTextGap == 0.0f && l.iconTrailingSpace == 0.0f
            && l.justification == juce::Justification::centred;
    }
}

TEST (HardwareTheme, WidgetSpecsPerKind)
{
    const hardware::Theme theme;

    // Button kinds 0 to 7 all get neutral colour and layout records and a ButtonPainter as their
    // style.
    for (int k = 0; k < 8; ++k)
    {
        SCOPED_TRACE (k);
        const auto kind = (ButtonKind) k;
        EXPECT_TRUE (isNeutral ((theme.getSpec<ButtonKind, ButtonPainter::ColourSpec> (kind))));
        EXPECT_TRUE (isNeutral ((theme.getSpec<ButtonKind, ButtonPainter::LayoutSpec> (kind))));
        // dynamic_pointer_cast yields null unless the stored style really is a ButtonPainter.
        EXPECT_NE (std::dynamic_pointer_cast<ButtonPainter> ((theme.getSpec<ButtonKind, std::shared_ptr<theme_system::StyleBase<Button>>> (kind))), nullptr);
    }

    // Per dial kind: the square desired size, the pointer length and DialWithLabel's top margin.
    const std::tuple<DialKind, float, float, float> dials[] = {
        { DialKind::Medium, 42.0f, 6.0f, 12.0f },
        { DialKind::Small, 30.0f, 5.0f, 24.0f },
        { DialKind::Large, 76.0f, 10.0f, 0.0f },
    };

    for (const auto& [kind, size, pointerLength, dialTopMargin] : dials)
    {
        SCOPED_TRACE ((int) kind);
        const auto sizes = theme.getSpec<DialKind, DialPainter::SizeSpec> (kind);
        EXPECT_EQ (sizes.desiredBounds, juce::Rectangle<float> (0.0f, 0.0f, size, size));
        EXPECT_EQ (sizes.pointerLength, pointerLength);
        // Line thickness, colours and rotary range are the same for all three kinds.
        EXPECT_EQ (sizes.lineThickness, 2.0f);

        const auto colours = theme.getSpec<DialKind, DialPainter::ColourSpec> (kind);
        EXPECT_EQ (colours.valueArcColour, ColourKind::Accent);
        EXPECT_EQ (colours.pointerColour, ColourKind::AccentText);

        const auto rotary = theme.getSpec<DialKind, juce::Slider::RotaryParameters> (kind);
        EXPECT_FLOAT_EQ (rotary.startAngleRadians, 3.926991f);
        EXPECT_FLOAT_EQ (rotary.endAngleRadians, 8.639380f);
        // stopAtEnd is set, so a rotary drag past either end stops there instead of jumping
        // across.
        EXPECT_TRUE (rotary.stopAtEnd);

        EXPECT_NE (std::dynamic_pointer_cast<DialPainter> ((theme.getSpec<DialKind, std::shared_ptr<theme_system::StyleBase<Dial>>> (kind))), nullptr);
        EXPECT_EQ ((theme.getSpec<DialKind, DialWithLabel::SizeSpec> (kind)).dialTopMargin, dialTopMargin);
    }

    // The large dial draws no marker.
    EXPECT_EQ ((theme.getSpec<DialKind, DialWithLabel::SizeSpec> (DialKind::Large)).markerSize, 0.0f);

    const auto comboLayout = theme.getSpec<ComboBoxKind, ComboBoxPainter::LayoutSpec> (ComboBoxKind::Standard);
    EXPECT_EQ (comboLayout.height, 24.0f);
    EXPECT_EQ (comboLayout.iconSize, 10.0f);
    const auto comboColours = theme.getSpec<ComboBoxKind, ComboBoxPainter::ColourSpec> (ComboBoxKind::Standard);
    EXPECT_EQ (comboColours.fill, (ThemedColour { ColourKind::Background, 1.0f }));
    EXPECT_EQ (comboColours.foreground, (ThemedColour { ColourKind::Foreground, 1.0f }));
    EXPECT_EQ ((theme.getSpec<ComboBoxKind, ComboBox::TypefaceSpec> (ComboBoxKind::Standard)).textTypeface, TypefaceKind::Button);
    // The popup of the combo box is inset 8 px on each side and shows ticked items in white.
    EXPECT_EQ ((theme.getSpec<ComboBoxKind, ComboBox::PopupLayoutSpec> (ComboBoxKind::Standard)).horizontalInset, 8.0f);
    EXPECT_EQ ((theme.getSpec<ComboBoxKind, ComboBox::PopupColourSpec> (ComboBoxKind::Standard)).tickedText, (ThemedColour { ColourKind::White, 1.0f }));

    // Popup sizes differ per kind: the context menu has no tick column and no submenu arrow, the
    // preset menu has an 8 px arrow but no ticks, and the settings menu has an 8 px tick column
    // and a minimum width of 140.
    const auto context = theme.getSpec<PopupMenuKind, PopupMenuLookAndFeel::SizeSpec> (PopupMenuKind::ContextMenu);
    EXPECT_EQ (context.minimumItemWidth, 60);
    EXPECT_EQ (context.tickColumnWidth, 0);
    EXPECT_EQ (context.subMenuArrowWidth, 0);
    const auto preset = theme.getSpec<PopupMenuKind, PopupMenuLookAndFeel::SizeSpec> (PopupMenuKind::PresetMenu);
    EXPECT_EQ (preset.tickColumnWidth, 0);
    EXPECT_EQ (preset.subMenuArrowWidth, 8);
    const auto settings = theme.getSpec<PopupMenuKind, PopupMenuLookAndFeel::SizeSpec> (PopupMenuKind::SettingsMenu);
    EXPECT_EQ (settings.tickColumnWidth, 8);
    EXPECT_EQ (settings.minimumItemWidth, 140);

    const auto tooltip = theme.getSpec<TooltipKind, TooltipWindowLookAndFeel::LayoutSpec> (TooltipKind::Standard);
    EXPECT_EQ (tooltip.maxWidth, 350);
    EXPECT_EQ (tooltip.textInset, 4);
    EXPECT_EQ (tooltip.justification, juce::Justification::centred);
}

TEST (HardwareTheme, ReplacingTheDefaultThemeReleasesThePreviousOne)
{
    // Starting from no default means no other holder skews the counts. The previous default comes
    // back afterwards.
    orbo::test::ScopedDefaultTheme restore (nullptr);
    auto& singleton = *theme_system::DefaultThemeSingleton::getInstance();

    theme_system::Theme::Ptr first = new hardware::Theme();
    singleton.theme = first;
    // Two holders: the local pointer and the singleton.
    EXPECT_EQ (first->getReferenceCount(), 2);

    singleton.theme = new hardware::Theme();
    // The first assignment drops the singleton's hold on the first theme, and the second releases
    // the theme assigned just before it.
    singleton.theme = new hardware::Theme();
    EXPECT_EQ (first->getReferenceCount(), 1) << "only this test still holds the first theme";
    // The newest theme is held by the singleton alone.
    EXPECT_EQ (singleton.theme->getReferenceCount(), 1);
}

// Under a bare hardware theme every button kind resolves to the neutral records: nothing is drawn,
// and the button wants its caption's width by the font's height.
TEST (HardwareTheme, ButtonsOfEveryKindAreInvisibleAndMeasureTheirCaption)
{
    orbo::test::ScopedDefaultTheme defaultTheme (new hardware::Theme());

    for (int k = 0; k < 8; ++k)
    {
        SCOPED_TRACE (k);
        Button button ((ButtonKind) k, "play");
        button.setSize (60, 30);
        // paintedBounds is empty, so no pixel of the 60 by 30 button was drawn.
        EXPECT_TRUE (orbo::test::paintedBounds (orbo::test::snapshot (button)).isEmpty());

        // Reads the typeface through the button, which resolves it via the default theme just as
        // painting does.
        const auto typeface = button.getSpec<TypefaceKind, Typeface> (TypefaceKind::Button);
        // The caption is upper-cased before it is measured, and the width is rounded up: a width
        // of 23.4 would give 24.
        EXPECT_EQ (button.getDesiredSize(),
                   juce::Rectangle<float> (0.0f, 0.0f, std::ceil (typeface.font.getStringWidthFloat ("PLAY")), typeface.font.getHeight()));
    }
}

} // namespace orbo::ui::themes::vintor
