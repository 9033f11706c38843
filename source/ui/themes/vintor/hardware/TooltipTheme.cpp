/*
 * Builds the tooltip theme over a new hardware base theme. It sets yellow as the background and
 * slate as the text, gives Body an 11-point monospaced face that keeps its case, and replaces the
 * standard tooltip layout.
 */
#include "ui/themes/vintor/hardware/TooltipTheme.h"

#include "ui/ColourKind.h"
#include "ui/TooltipKind.h"
#include "ui/TypefaceKind.h"
#include "ui/TooltipWindowLookAndFeel.h"
#include "ui/themes/vintor/MonospacedTypeface.h"
#include "ui/themes/vintor/Palette.h"
#include "ui/themes/vintor/hardware/Theme.h"

namespace orbo::ui::themes::vintor::hardware
{
    TooltipTheme::TooltipTheme()
        : theme_system::Theme ("Vintor tooltip theme", {}, new hardware::Theme())
    {
        extendScheme<ColourKind, juce::Colour> ({
            { ColourKind::Background, palette::yellow },
            { ColourKind::Text, palette::slate },
        });

        extendScheme<TypefaceKind, Typeface> ({ { TypefaceKind::Body, makeMonospacedTypeface (11.0f, TextCase::AsIs) } });

        // Same 350 as the base record, but 6 instead of 4 and centred-left instead of centred.
        extendScheme<TooltipKind, TooltipWindowLookAndFeel::LayoutSpec> ({
            { TooltipKind::Standard, { 350, 6, 0.0f, juce::Justification::centredLeft } },
        });
    }
}
