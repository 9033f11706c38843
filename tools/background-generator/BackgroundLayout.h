#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace orbo::vintor::background
{
    /** A knob body under one dial: its centre and diameter in editor pixels (zoom 1). */
    struct Knob
    {
        juce::Point<float> centre;
        float diameter = 0.0f;
    };

    /** Where the editor's transparent controls lie, in editor pixels (zoom 1): the picture draws
        what they leave out. */
    struct BackgroundLayout
    {
        juce::Rectangle<float> topBar;
        juce::Rectangle<float> screen;
        juce::Rectangle<float> synthPanel;
        std::vector<Knob> knobs;
        std::vector<juce::Rectangle<float>> pads;
        std::vector<juce::Rectangle<float>> switches;
    };

    /** A name printed on the panel, in editor pixels (zoom 1): the text, centred vertically in
        its area and placed horizontally by the justification, in one colour and letter height. */
    struct Lettering
    {
        juce::String text;
        juce::Rectangle<float> area;
        juce::Colour colour;
        float height = 0.0f;
        juce::Justification justification = juce::Justification::centred;
        float extraKerning = 0.0f;
    };

    /** The voices' names on their pads, in track order, then the product's name in the empty band
        between the top bar and the screen. */
    std::vector<Lettering> collectLettering (const BackgroundLayout& layout);

    /** The outline of the lettering's letters, set in the hardware theme's Cascadia Code, in
        editor pixels times `scale`. */
    juce::Path letteringPath (const Lettering& lettering, float scale);

    /** The knob diameter of each dial kind (medium, small, large). */
    float knobDiameter (int dialKind);

    /** Reads the positions from an editor content laid out at 1049 x 720. */
    BackgroundLayout collectLayout (juce::Component& editorContent);

    /** Opens an editor on a new plug-in instance and reads its layout. */
    BackgroundLayout collectLayoutOfNewEditor();

    /** The picture, at twice the editor's size. The drawing is seeded: the same layout always
        gives the same pixels. */
    juce::Image drawBackground (const BackgroundLayout& layout);

    /** The colour of the LCD area and of the knob bodies' flat tops, for checks. */
    extern const juce::Colour lcdColour;
    extern const juce::Colour knobTopColour;
}
