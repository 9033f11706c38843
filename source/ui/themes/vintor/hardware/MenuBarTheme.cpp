/*
 * Builds the menu-bar theme over a new hardware base theme: mint takes the text, foreground and
 * accent roles, dark teal the accent text, and a translucent mint the subtle fill. Heading4
 * becomes an upper-case monospaced face, and the Toggle button kind gets its own colour and
 * geometry records and a painter.
 */
#include "ui/themes/vintor/hardware/MenuBarTheme.h"

#include "ui/TypefaceKind.h"
#include "ui/themes/vintor/ButtonPainter.h"
#include "ui/themes/vintor/MonospacedTypeface.h"
#include "ui/themes/vintor/Palette.h"
#include "ui/themes/vintor/hardware/Theme.h"

namespace orbo::ui::themes::vintor::hardware
{
    MenuBarTheme::MenuBarTheme()
        : theme_system::Theme ("Vintor Hardware for Menu Bars", "UI theme for Vintor hardware panel menu bars", new hardware::Theme())
    {
        extendScheme<ColourKind, juce::Colour> ({
            { ColourKind::ControlText, palette::mint },
            { ColourKind::Foreground, palette::mint },
            { ColourKind::Accent, palette::mint },
            { ColourKind::AccentText, palette::darkTeal },
            { ColourKind::SubtleFill, palette::mint.withAlpha ((juce::uint8) 0x4c) },
        });

        extendScheme<TypefaceKind, Typeface> ({ { TypefaceKind::Heading4, makeMonospacedTypeface (11.0f, TextCase::Upper) } });

        // The Transparent colour kind at full record alpha, shared by three of the toggle's colour
        // slots.
        const ThemedColour none { ColourKind::Transparent, 1.0f };
        extendScheme<ButtonKind, ButtonPainter::ColourSpec> ({
            { ButtonKind::Toggle, { { ColourKind::Background, 1.0f }, { ColourKind::SubtleFill, 1.0f }, { ColourKind::Accent, 1.0f },
                                    none, none, none,
                                    { ColourKind::Accent, 1.0f }, { ColourKind::Foreground, 1.0f }, { ColourKind::AccentText, 1.0f } } },
        });

        extendScheme<ButtonKind, ButtonPainter::LayoutSpec> ({
            { ButtonKind::Toggle, { 0.0f, 0.0f, 0.0f, 4.0f, 20.0f, 0.0f, 0.0f, 0.0f, juce::Justification::centred } },
        });

        // The painter is built with the same kind whose records are extended above.
        extendScheme<ButtonKind, std::shared_ptr<theme_system::StyleBase<Button>>> ({
            { ButtonKind::Toggle, std::make_shared<ButtonPainter> (ButtonKind::Toggle) },
        });
    }
}
