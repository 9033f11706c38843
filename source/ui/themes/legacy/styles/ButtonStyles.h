#pragma once

#include "ButtonStyle.h"
#include "ui/ColourKind.h"
#include "ui/TypefaceKind.h"

namespace orbo::ui::themes::legacy::styles
{
    /** The default theme's button looks, one instance per button kind; `variant` picks the look:
        0 filled, 1 outlined, 2 flat (tinted only while hovered or pressed), 3 stepper, 4 toggle
        (outlined off, filled on), 5 icon only, 6 tab (an accent line under the selected one),
        7 link (underlined while the mouse is over it). */
    class ButtonStyles : public ButtonStyle
    {
    public:
        struct Parameters
        {
            ColourKind background[2];   ///< fill: not selected, selected
            ColourKind foreground[2];   ///< caption, icon, outline and hover tint: not selected, selected
            TypefaceKind typeface;
            float minimumWidth;
            float textSpace;            ///< caption inset on each side (right side only with an icon)
            float iconLeadingSpace;
            float iconTextGap;
            juce::Justification justification;
            float outlineThickness;
            int variant;
        };

        explicit ButtonStyles (const Parameters& parameters);

        void paintHook (juce::Graphics&, Button&) override;
        juce::Rectangle<float> getDesiredSize (Button&) override;
        void paintBackground (juce::Graphics&, Button&) override;
        void paintForeground (juce::Graphics&, Button&) override;
        bool isSelected (Button&) override;

        const Parameters parameters;
    };
}
