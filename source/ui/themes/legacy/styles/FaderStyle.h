#pragma once

#include "ui/ColourKind.h"
#include "ui/Fader.h"
#include "ui/theme_system/StyleBase.h"

namespace orbo::ui::themes::legacy::styles
{
    /** The default theme's fader: a pill-shaped track, a fill from the minimum (or the middle, or
        between the two values of a range fader, or in steps), an optional value bar and a square
        thumb, outlined while the pointer is over the part it would move. */
    class FaderStyle : public theme_system::StyleBase<Fader>
    {
    public:
        struct Parameters
        {
            ColourKind trackColour;
            ColourKind fillColour;
            ColourKind disabledColour;
            ColourKind valueColour;
            ColourKind thumbColour;
            ColourKind highlightColour;
            float thickness;    ///< desired size across the fader
            float length;       ///< desired size along it
        };

        explicit FaderStyle (const Parameters& parameters);

        void paint (juce::Graphics&, Fader&) override;
        juce::Rectangle<float> getDesiredSize (Fader&) override;

        const Parameters parameters;

    private:
        void paintSteps (juce::Graphics&, Fader&, juce::Colour);
    };
}
