#pragma once

#include "DialStyle.h"
#include "ui/ColourKind.h"

namespace orbo::ui::themes::legacy::styles
{
    /** The default theme's dial: a track arc and a value arc (from the minimum, or from 0 for a
        bipolar dial, to the value plus the modulation offset) around a round knob with a pointer
        line at the value. Disabled dials show no arcs. */
    class DialStyles : public DialStyle
    {
    public:
        struct Parameters
        {
            ColourKind trackColour;     ///< Transparent: no track arc
            ColourKind valueColour;     ///< Transparent: no value arc
            ColourKind knobColour;
            ColourKind pointerColour;
            float arcThickness;
            float arcGap;               ///< between the arcs and the knob
            float size;                 ///< desired width and height
        };

        explicit DialStyles (const Parameters& parameters);

        void paint (juce::Graphics&, Dial&) override;
        juce::Rectangle<float> getDesiredSize (Dial&) override;
        void paintArcs (juce::Graphics&, Dial&) override;
        void paintKnob (juce::Graphics&, Dial&) override;
        void paintPointer (juce::Graphics&, Dial&) override;

        const Parameters parameters;
    };
}
