/*
 * Builds the editor's menu-bar and tooltip themes. Each starts from the hardware theme wrapped by
 * its own theme-object maker, then adds schemes of colours, typefaces and, for the menu bar,
 * button colours, layout and painter. Every scheme goes in through extendOrSetScheme, so a variant
 * keeps its entries whether or not an ancestor already has a scheme of that type. The button
 * colour spec names colour kinds rather than colours, and the colour scheme set first in the same
 * theme gives those kinds their values.
 */
#include "editor/EditorThemes.h"
#include "editor/HardwareThemeFactory.h"
#include "ui/ButtonKind.h"
#include "ui/ColourKind.h"
#include "ui/TooltipWindowLookAndFeel.h"
#include "ui/TypefaceKind.h"
#include "ui/themes/vintor/ButtonPainter.h"
#include "ui/themes/vintor/MonospacedTypeface.h"

namespace orbo::vintor
{

namespace
{
    using ui::ColourKind;
    using ui::themes::vintor::ButtonPainter;

    constexpr auto topBarButtons = ui::ButtonKind::Toggle; // kind 4: every top-bar button
    const juce::Colour lightLettering (0xffb3d0c1);
    const juce::Colour barColour (0xff425e60);

    /** Extends the ancestors' scheme of the type; where no ancestor has one, the entries become the
        theme's own scheme, so the variant still carries its values. */
    template <typename Kind, typename Value>
    void extendOrSetScheme (ui::theme_system::Theme& theme, std::initializer_list<std::pair<Kind, Value>> entries)
    {
        theme.extendScheme<Kind, Value> (entries);
        if (theme.getOwnScheme<Kind, Value>() == nullptr)
            theme.setScheme<Kind, Value> (entries);
    }
}

ui::theme_system::Theme::Ptr makeMenuBarTheme()
{
    ui::theme_system::Theme::Ptr theme (makeMenuBarThemeObject (makeHardwareTheme()));

    // Every text-like kind takes the light lettering, and SubtleFill takes the same colour at
    // reduced alpha. AccentText takes the bar colour, so text drawn on an Accent fill contrasts
    // with it.
    extendOrSetScheme<ColourKind, juce::Colour> (*theme, {
        { ColourKind::ControlText, lightLettering },
        { ColourKind::Foreground, lightLettering },
        { ColourKind::Accent, lightLettering },
        { ColourKind::AccentText, barColour },
        { ColourKind::SubtleFill, lightLettering.withAlpha ((juce::uint8) 0x4c) },
    });

    extendOrSetScheme<ui::TypefaceKind, ui::Typeface> (*theme, {
        { ui::TypefaceKind::Heading4, ui::themes::vintor::makeMonospacedTypeface (11.0f, ui::TextCase::Upper) },
    });

    // Fills change by state: Background when plain, SubtleFill when selected and Accent on hover.
    // The outline stays Transparent in all three states. Hover text uses AccentText, the bar
    // colour, so it reads against the lettering-coloured hover fill.
    ButtonPainter::ColourSpec colours;
    colours.fill = { ColourKind::Background, 1.0f };
    colours.fillSelected = { ColourKind::SubtleFill, 1.0f };
    colours.fillHover = { ColourKind::Accent, 1.0f };
    colours.outline = { ColourKind::Transparent, 1.0f };
    colours.outlineSelected = { ColourKind::Transparent, 1.0f };
    colours.outlineHover = { ColourKind::Transparent, 1.0f };
    colours.text = { ColourKind::Accent, 1.0f };
    colours.textSelected = { ColourKind::Foreground, 1.0f };
    colours.textHover = { ColourKind::AccentText, 1.0f };
    extendOrSetScheme<ui::ButtonKind, ButtonPainter::ColourSpec> (*theme, { { topBarButtons, colours } });

    ButtonPainter::LayoutSpec layout;
    layout.textInset = 4.0f;
    layout.iconSize = 20.0f;
    layout.justification = juce::Justification (36);
    extendOrSetScheme<ui::ButtonKind, ButtonPainter::LayoutSpec> (*theme, { { topBarButtons, layout } });

    // The painter is built with the same kind that keys its colour and layout entries.
    extendOrSetScheme<ui::ButtonKind, std::shared_ptr<ui::theme_system::StyleBase<ui::Button>>> (*theme, {
        { topBarButtons, std::make_shared<ButtonPainter> (topBarButtons) },
    });

    return theme;
}

ui::theme_system::Theme::Ptr makeTooltipTheme()
{
    ui::theme_system::Theme::Ptr theme (makeTooltipThemeObject (makeHardwareTheme()));

    extendOrSetScheme<ColourKind, juce::Colour> (*theme, {
        { ColourKind::Background, juce::Colour (0xffffd541) },
        { ColourKind::Text, juce::Colour (0xff3b474e) },
    });

    // Tooltip body text keeps its case, unlike the menu bar's upper-cased Heading4.
    extendOrSetScheme<ui::TypefaceKind, ui::Typeface> (*theme, {
        { ui::TypefaceKind::Body, ui::themes::vintor::makeMonospacedTypeface (11.0f, ui::TextCase::AsIs) },
    });

    ui::TooltipWindowLookAndFeel::LayoutSpec layout { 350, 6, 0.0f, juce::Justification::centredLeft };
    // This layout is set for Standard tooltips only.
    extendOrSetScheme<ui::TooltipKind, ui::TooltipWindowLookAndFeel::LayoutSpec> (*theme, { { ui::TooltipKind::Standard, layout } });

    return theme;
}

} // namespace orbo::vintor
