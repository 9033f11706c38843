#pragma once

#include "ui/ThemedColour.h"

#include <cmath>

namespace orbo::ui::themes::vintor
{
    /** The theme colour of a painter's colour record, its alpha scaled by the record's alpha
        (limited to 0..1, NaN as 0). For an opaque theme colour this is the record's alpha itself; a
        transparent or translucent theme colour stays as transparent as the theme made it, so the
        neutral records (the Transparent kind) draw nothing and a translucent fill stays
        translucent. */
    inline juce::Colour lookOf (const ThemedColour& colour, theme_system::ThemeHolder& holder)
    {
        const auto alpha = std::isnan (colour.alpha) ? 0.0f : juce::jlimit (0.0f, 1.0f, colour.alpha);
        return holder.getSpec<ColourKind, juce::Colour> (colour.kind).withMultipliedAlpha (alpha);
    }
}
