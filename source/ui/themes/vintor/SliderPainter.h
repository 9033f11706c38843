#pragma once

#include "ui/Slider.h"
#include "ui/ThemedColour.h"
#include "ui/theme_system/StyleBase.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace orbo::ui::themes::vintor
{
    /** Draws a product slider as a flat box with a value bar (from the left, or up from the bottom
        for vertical styles) and the value as text, from the records the theme holds for the
        painter's kind. No state tint. */
    class SliderPainter : public theme_system::StyleBase<Slider>,
                          public juce::LookAndFeel_V4
    {
    public:
        struct LayoutSpec
        {
            float cornerSize = 0.0f;       ///< at or below 0: plain rectangles
            float outlineThickness = 0.0f; ///< at or below 0: no outline
            float desiredBreadth = 0.0f;   ///< across the travel direction
            float desiredLength = 0.0f;    ///< along the travel direction
        };

        struct ColourSpec
        {
            ThemedColour outline;
            ThemedColour fill;
            ThemedColour bar;
            ThemedColour text;
        };

        explicit SliderPainter (SliderKind specKind) : kind (specKind) {}

        void paintHook (juce::Graphics&, Slider&) override;
        juce::Rectangle<float> getDesiredSize (Slider&) override;

        /** The value as the slider shows it: its text function's text, else the number with up to
            six significant digits and no trailing zeros. */
        static juce::String getValueText (const Slider&);

    private:
        const SliderKind kind;
    };
}
