#pragma once

#include <juce_graphics/juce_graphics.h>

namespace orbo::ui
{
    /** Draws one vector icon into a box with the graphics context's current colour: owns the
        outline and how it is fitted, never the colour. Built once by a theme, then shared. */
    struct IconPainter
    {
        juce::Path path;    ///< outline in its own design units
        bool stroked = false;
        juce::PathStrokeType strokeType { 1.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt };
        /** Centred, drawn at natural size and only scaled down to fit. */
        juce::RectanglePlacement placement { juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize };
        float verticalOffset = 0.0f; ///< downward shift of the box, as a fraction of its height

        /** Fits the path into `area` (moved down by verticalOffset x its height) and fills or
            strokes it. A box without positive, finite size draws nothing. */
        void paint (juce::Graphics& g, juce::Rectangle<float> area) const;

        /** The transform that paint applies to the path for `area`. */
        juce::AffineTransform getTransform (juce::Rectangle<float> area) const;
    };
}
