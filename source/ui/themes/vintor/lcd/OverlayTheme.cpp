/*
 * Builds the overlay theme as scheme entries over a freshly allocated lcd::Theme parent, with no
 * name or description given. It overrides six colour kinds, five typefaces and the Control
 * background. It also adds colour, layout and painter entries for the Toggle and Filled button
 * kinds, and the four ThemedColours defined midway are shared by both button colour specs.
 */
#include "ui/themes/vintor/lcd/OverlayTheme.h"

#include "ui/ColourKind.h"
#include "ui/TypefaceKind.h"
#include "ui/Background.h"
#include "ui/themes/vintor/ButtonPainter.h"
#include "ui/themes/vintor/MonospacedTypeface.h"
#include "ui/themes/vintor/lcd/Theme.h"

namespace orbo::ui::themes::vintor::lcd
{
    using theme_system::StyleBase;

    OverlayTheme::OverlayTheme()
        : theme_system::Theme ({}, {}, new lcd::Theme())
    {
        // ControlBackground keeps the RGB the LCD theme gives it but takes a lower alpha byte (e6
        // instead of ff), and White is mapped to that LCD dark colour, so every spec below that
        // uses white paints dark.
        extendScheme<ColourKind, juce::Colour> ({
            { ColourKind::Transparent, juce::Colour (0x00ffffff) },
            { ColourKind::ControlBackground, juce::Colour (0xe6003a3e) },
            { ColourKind::SubtleFill, juce::Colour (0xffcecece) },
            { ColourKind::Foreground, juce::Colour (0xffffd541) },
            { ColourKind::ControlText, juce::Colour (0xffffd541) },
            { ColourKind::White, juce::Colour (0xff003a3e) },
        });

        extendScheme<TypefaceKind, Typeface> ({
            { TypefaceKind::Heading2, makeMonospacedTypeface (14.0f, TextCase::AsIs) },
            { TypefaceKind::Heading3, makeMonospacedTypeface (12.0f, TextCase::AsIs) },
            { TypefaceKind::Body, makeMonospacedTypeface (11.0f, TextCase::AsIs) },
            { TypefaceKind::Small, makeMonospacedTypeface (10.0f, TextCase::AsIs) },
            { TypefaceKind::Button, makeMonospacedTypeface (11.0f, TextCase::Upper) },
        });

        // The backdrop is drawn from the ControlBackground and SubtleFill entries set just above,
        // so recolouring either of them changes it too.
        extendScheme<BackgroundKind, Background::BackgroundSpec> ({
            { BackgroundKind::Control, { { ColourKind::ControlBackground, 1.0f }, { ColourKind::SubtleFill, 1.0f }, 2.0f, 1.0f } },
        });

        const ThemedColour controlBackground { ColourKind::ControlBackground, 1.0f };
        const ThemedColour foreground { ColourKind::Foreground, 1.0f };
        const ThemedColour transparent { ColourKind::Transparent, 1.0f };
        const ThemedColour white { ColourKind::White, 1.0f };

        // Each colour spec takes nine colours: Toggle uses the control background for its first
        // three and foreground for the other six, while Filled ends with three of the dark-mapped
        // white.
        extendScheme<ButtonKind, ButtonPainter::ColourSpec> ({
            { ButtonKind::Toggle, { controlBackground, controlBackground, controlBackground,
                                    foreground, foreground, foreground,
                                    foreground, foreground, foreground } },
            { ButtonKind::Filled, { foreground, foreground, foreground,
                                    transparent, transparent, transparent,
                                    white, white, white } },
        });

        // Toggles are round at their 28 x 28 minimum; filled buttons are bars at least 21 high.
        extendScheme<ButtonKind, ButtonPainter::LayoutSpec> ({
            { ButtonKind::Toggle, { 28.0f, 1.0f, 14.0f, 0.0f, 10.0f, 0.0f, 0.0f, 0.0f, juce::Justification::centred } },
            { ButtonKind::Filled, { 21.0f, 0.0f, 0.0f, 10.0f, 0.0f, 0.0f, 0.0f, 0.0f, juce::Justification::centred } },
        });

        extendScheme<ButtonKind, std::shared_ptr<StyleBase<Button>>> ({
            { ButtonKind::Toggle, std::make_shared<ButtonPainter> (ButtonKind::Toggle) },
            { ButtonKind::Filled, std::make_shared<ButtonPainter> (ButtonKind::Filled) },
        });
    }
}
