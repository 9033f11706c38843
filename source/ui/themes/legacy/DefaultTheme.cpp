/*
 * Builds the root theme in its constructor with no parent, one setScheme call per (kind, value)
 * type. Small helpers turn embedded font data into typefaces and a static table into button style
 * parameters, and the icon scheme comes from makeLegacyIcons. Schemes are keyed by kind and value
 * type together, so one kind enumeration can carry several schemes: DialKind carries styles, size
 * specs and rotary ranges. Nothing is changed after the constructor returns.
 */
#include "DefaultTheme.h"

#include "LegacyIcons.h"
#include "styles/ButtonStyles.h"
#include "styles/DialStyles.h"
#include "styles/FaderStyle.h"
#include "ui/Background.h"
#include "ui/BackgroundKind.h"
#include "ui/ButtonKind.h"
#include "ui/ColourKind.h"
#include "ui/ComboBox.h"
#include "ui/ComboBoxKind.h"
#include "ui/Dial.h"
#include "ui/DialWithLabel.h"
#include "ui/Fader.h"
#include "ui/IconKind.h"
#include "ui/IconPainter.h"
#include "ui/SizeKind.h"
#include "ui/Slider.h"
#include "ui/Typeface.h"
#include "ui/TypefaceKind.h"
#include "ui/theme_system/EmptyStyle.h"

#include <ThemeFontData.h>

#include <memory>
#include <vector>

namespace orbo::ui::themes::legacy
{
    namespace
    {
        using theme_system::StyleBase;
        using ButtonStylePtr = std::shared_ptr<StyleBase<Button>>;
        using DialStylePtr = std::shared_ptr<StyleBase<Dial>>;
        using FaderStylePtr = std::shared_ptr<StyleBase<Fader>>;

        juce::Font makeFont (const char* data, int size)
        {
            // Builds a typeface from an embedded font's bytes and byte count, then a font from it
            // at its default height; callers set the height afterwards.
            return juce::Font (juce::Typeface::createSystemTypefaceFor (data, (size_t) size));
        }

        Typeface typeface (const juce::Font& base, float height, TextCase textCase = TextCase::AsIs)
        {
            // The base font is copied, so each entry gets its own height and the shared base stays
            // unchanged.
            auto font = base;
            font.setHeight (height);
            // Only the font and text case vary here; the three trailing fields are zero for every
            // typeface of this theme.
            return Typeface { font, textCase, 0.0f, 0.0f, 0.0f };
        }

        styles::ButtonStyles::Parameters buttonParameters (ButtonKind kind)
        {
            using C = ColourKind;
            const auto centred = juce::Justification (juce::Justification::centred);

            // One row per button kind: off and on background colours, off and on foreground
            // colours, the typeface kind and four size values.
            struct Row { C offBackground, onBackground, offForeground, onForeground; TypefaceKind typeface; float minimumWidth, textSpace, iconLead, iconGap; };
            // Rows are read by the ButtonKind's integer value, so their order must follow the
            // enumeration and each value asked for needs a row. For example, value 3 gives
            // transparent backgrounds, Accent in both states, a minimum width of 24 and no icon
            // lead or gap.
            static const Row rows[] = {
                { C::ControlBackground, C::Accent, C::ControlText, C::AccentText, TypefaceKind::Button, 80.0f, 8.0f, 4.0f, 2.0f },
                { C::Transparent, C::Transparent, C::Foreground, C::Accent, TypefaceKind::Button, 80.0f, 8.0f, 4.0f, 2.0f },
                { C::Transparent, C::Transparent, C::Foreground, C::Accent, TypefaceKind::Button, 80.0f, 8.0f, 4.0f, 2.0f },
                { C::Transparent, C::Transparent, C::Accent, C::Accent, TypefaceKind::Button, 24.0f, 12.0f, 0.0f, 0.0f },
                { C::Transparent, C::Accent, C::Accent, C::AccentText, TypefaceKind::Button, 32.0f, 8.0f, 0.0f, 0.0f },
                { C::Transparent, C::Transparent, C::Foreground, C::Red, TypefaceKind::Button, 6.0f, 6.0f, 6.0f, 0.0f },
                { C::Transparent, C::Transparent, C::MutedForeground, C::Accent, TypefaceKind::Button, 20.0f, 12.0f, 8.0f, 2.0f },
                { C::Transparent, C::Transparent, C::Blue, C::Accent, TypefaceKind::Body, 4.0f, 8.0f, 0.0f, 0.0f },
            };

            // The same integer also goes to the style as its last parameter, after the centred
            // justification and the value 1.0.
            const auto variant = static_cast<int> (kind);
            const auto& row = rows[variant];
            return { { row.offBackground, row.onBackground }, { row.offForeground, row.onForeground }, row.typeface,
                     row.minimumWidth, row.textSpace, row.iconLead, row.iconGap, centred, 1.0f, variant };
        }
    }

    DefaultTheme::DefaultTheme() : Theme ("Solarized Light", "A light theme", nullptr)
    {
        // There is no parent theme, so setScheme is used throughout; extendScheme would find no
        // ancestor scheme and add nothing.
        setScheme<SizeKind, float> ({
            { SizeKind::SeparatorHeight, 8.0f },
            { SizeKind::ControlHeight, 32.0f },
            { SizeKind::CornerRadius, 4.0f },
        });

        // Several kinds share a value: Accent and Orange, AlternateAccent and Red, ControlText and
        // StrongForeground, Text and Foreground, White and AccentText.
        setScheme<ColourKind, juce::Colour> ({
            { ColourKind::ControlBackground, juce::Colour (0xffeee8d5) },
            { ColourKind::Background, juce::Colour (0xfffdf6e3) },
            { ColourKind::SubtleFill, juce::Colour (0xfff6f0dd) },
            { ColourKind::Foreground, juce::Colour (0xff657b83) },
            { ColourKind::MutedForeground, juce::Colour (0xff839496) },
            { ColourKind::StrongForeground, juce::Colour (0xff586e75) },
            { ColourKind::Accent, juce::Colour (0xffcb4b16) },
            { ColourKind::AlternateAccent, juce::Colour (0xffdc322f) },
            { ColourKind::Yellow, juce::Colour (0xffb58900) },
            { ColourKind::Orange, juce::Colour (0xffcb4b16) },
            { ColourKind::Red, juce::Colour (0xffdc322f) },
            { ColourKind::Magenta, juce::Colour (0xffd33682) },
            { ColourKind::Violet, juce::Colour (0xff6c71c4) },
            { ColourKind::Blue, juce::Colour (0xff268bd2) },
            { ColourKind::Cyan, juce::Colour (0xff2aa198) },
            { ColourKind::Green, juce::Colour (0xff859900) },
            { ColourKind::ControlText, juce::Colour (0xff586e75) },
            { ColourKind::Text, juce::Colour (0xff657b83) },
            { ColourKind::White, juce::Colours::white },
            { ColourKind::AccentText, juce::Colours::white },
            { ColourKind::Transparent, juce::Colours::transparentBlack },
        });

        const auto exo = makeFont (ThemeFontData::Exo2Regular_ttf, ThemeFontData::Exo2Regular_ttfSize);
        const auto changa = makeFont (ThemeFontData::ChangaRegular_ttf, ThemeFontData::ChangaRegular_ttfSize);
        // Button text is 14 high like Body but upper-cased; Value and Display use the second font,
        // at 22 and 96.
        setScheme<TypefaceKind, Typeface> ({
            { TypefaceKind::Heading1, typeface (exo, 36.0f) },
            { TypefaceKind::Heading2, typeface (exo, 30.0f) },
            { TypefaceKind::Heading3, typeface (exo, 28.0f) },
            { TypefaceKind::Heading4, typeface (exo, 22.0f) },
            { TypefaceKind::Body, typeface (exo, 14.0f) },
            { TypefaceKind::Small, typeface (exo, 12.0f) },
            { TypefaceKind::Button, typeface (exo, 14.0f, TextCase::Upper) },
            { TypefaceKind::Value, typeface (changa, 22.0f) },
            { TypefaceKind::Display, typeface (changa, 96.0f) },
            { TypefaceKind::Detail, typeface (exo, 12.0f) },
        });

        // Kinds without a path arrive as null entries; such an entry is still found, so a lookup
        // of it ends here with no painter.
        const auto icons = makeLegacyIcons();
        setScheme<IconKind, std::shared_ptr<IconPainter>> (icons.data(), icons.size());

        using Spec = Background::BackgroundSpec;
        // Every background below shares this transparent colour as its second colour.
        const ThemedColour transparent { ColourKind::Transparent, 1.0f };
        // RoundedPanel differs from Panel only in its third field, 4, the same figure as the
        // CornerRadius size; Image is transparent in both colours.
        setScheme<BackgroundKind, Spec> ({
            { BackgroundKind::Control, Spec { { ColourKind::ControlBackground, 1.0f }, transparent, 0.0f, 0.0f } },
            { BackgroundKind::Panel, Spec { { ColourKind::Background, 1.0f }, transparent, 0.0f, 0.0f } },
            { BackgroundKind::RoundedPanel, Spec { { ColourKind::Background, 1.0f }, transparent, 4.0f, 0.0f } },
            { BackgroundKind::Image, Spec { transparent, transparent, 0.0f, 0.0f } },
        });

        // The bound of 8 must match the eight rows of buttonParameters, which indexes its table
        // without a check, so a new button kind needs a new row as well.
        std::vector<std::pair<ButtonKind, ButtonStylePtr>> buttonStyles;
        for (int k = 0; k < 8; ++k)
        {
            const auto kind = static_cast<ButtonKind> (k);
            buttonStyles.emplace_back (kind, std::make_shared<styles::ButtonStyles> (buttonParameters (kind)));
        }
        setScheme<ButtonKind, ButtonStylePtr> (buttonStyles.data(), buttonStyles.size());

        const styles::FaderStyle::Parameters fader { ColourKind::ControlBackground, ColourKind::SubtleFill, ColourKind::Foreground,
                                                     ColourKind::StrongForeground, ColourKind::Accent, ColourKind::AccentText,
                                                     18.0f, 150.0f };
        // Each of the seven fader kinds gets its own style object, all built from the same
        // parameters.
        std::vector<std::pair<FaderKind, FaderStylePtr>> faderStyles;
        for (int k = 0; k < 7; ++k)
            faderStyles.emplace_back (static_cast<FaderKind> (k), std::make_shared<styles::FaderStyle> (fader));
        setScheme<FaderKind, FaderStylePtr> (faderStyles.data(), faderStyles.size());

        // Medium and Small dials differ only in their last three numbers: 2, 3 and 42 against 1, 2
        // and 28.
        setScheme<DialKind, DialStylePtr> ({
            { DialKind::Medium, std::make_shared<styles::DialStyles> (styles::DialStyles::Parameters {
                  ColourKind::SubtleFill, ColourKind::Accent, ColourKind::SubtleFill, ColourKind::Foreground, 2.0f, 3.0f, 42.0f }) },
            { DialKind::Small, std::make_shared<styles::DialStyles> (styles::DialStyles::Parameters {
                  ColourKind::SubtleFill, ColourKind::Accent, ColourKind::SubtleFill, ColourKind::Foreground, 1.0f, 2.0f, 28.0f }) },
        });

        // A second scheme keyed by DialKind, kept apart from the style scheme by its value type.
        setScheme<DialKind, DialWithLabel::SizeSpec> ({
            { DialKind::Medium, { 12.0f, 6.0f, 4.0f, 4.0f, 3.0f } },
            { DialKind::Small, { 24.0f, 6.0f, 4.0f, 4.0f, 3.0f } },
            { DialKind::Large, { 0.0f, 6.0f, 4.0f, 0.0f, 0.0f } },
        });

        // Radians clockwise from twelve o'clock: 1.2 pi is 216 degrees and 2.8 pi is 504, that is
        // 144, so the sweep is 288 degrees and leaves a 72-degree gap centred on the bottom. true
        // stops dragging at the ends.
        const juce::Slider::RotaryParameters rotary { 1.2f * juce::MathConstants<float>::pi, 2.8f * juce::MathConstants<float>::pi, true };
        setScheme<DialKind, juce::Slider::RotaryParameters> ({
            { DialKind::Medium, rotary },
            { DialKind::Small, rotary },
        });

        setScheme<SliderKind, Slider::LookAndFeelSpec> ({ { SliderKind::Standard, { 10 } } });

        // Combo boxes and sliders get an EmptyStyle, so their style lookup succeeds with a style
        // that draws nothing.
        setScheme<ComboBoxKind, std::shared_ptr<StyleBase<ComboBox>>> ({
            { ComboBoxKind::Standard, std::make_shared<theme_system::EmptyStyle<ComboBox>>() } });

        setScheme<SliderKind, std::shared_ptr<StyleBase<Slider>>> ({
            { SliderKind::Standard, std::make_shared<theme_system::EmptyStyle<Slider>>() } });
    }

    DefaultTheme::~DefaultTheme() = default;
}
