#pragma once

#include "ColourKind.h"
#include "theme_system/ThemeHolder.h"

#include <cmath>

namespace orbo::ui
{
    /** A colour given as a theme colour kind plus an alpha, resolved through a theme holder. The
        value-initialised pair is ColourKind::Transparent made opaque. */
    struct ThemedColour
    {
        ColourKind kind = ColourKind::Transparent;
        float alpha = 1.0f;

        /** The theme's colour of `kind` with its alpha set from `alpha` (0 at or below 0, 255 at or
            above 1, else rounded to nearest). */
        juce::Colour resolve (theme_system::ThemeHolder& holder) const
        {
            const auto clamped = std::isnan (alpha) ? 0.0f : juce::jlimit (0.0f, 1.0f, alpha);
            return holder.getSpec<ColourKind, juce::Colour> (kind).withAlpha (clamped);
        }

        bool operator== (const ThemedColour& other) const { return kind == other.kind && alpha == other.alpha; }
        bool operator!= (const ThemedColour& other) const { return ! operator== (other); }
    };
}
