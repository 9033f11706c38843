#pragma once

#include "ui/ColourKind.h"

#include <juce_graphics/juce_graphics.h>
#include "ui/theme_system/Theme.h"

namespace orbo::vintor
{
    /** A theme without parent, name or description whose only entry maps the accent (`ColourKind`
        7) to the colour that the process-wide default theme gives `kind` now. Inside a component
        carrying it the accent means that colour; every other kind resolves further up. */
    ui::theme_system::Theme::Ptr makeAccentTheme (ui::ColourKind kind);
}
