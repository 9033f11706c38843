#pragma once

#include "ui/Button.h"
#include "ui/ThemedColour.h"
#include "ui/theme_system/StyleBase.h"

namespace orbo::ui::themes::vintor
{
    /** Draws a product button as a fill, an outline, an optional icon and a caption, each from the
        colour and layout records that the theme holds for the painter's kind. A selected button
        takes the selected colours, else a hovered one the hover colours; a disabled one dims the
        chosen colours. Pressing adds no look of its own. */
    class ButtonPainter : public theme_system::StyleBase<Button>
    {
    public:
        /** Colours per state: normal, selected, and hovered while not selected. */
        struct ColourSpec
        {
            ThemedColour fill;
            ThemedColour fillSelected;
            ThemedColour fillHover;
            ThemedColour outline;
            ThemedColour outlineSelected;
            ThemedColour outlineHover;
            ThemedColour text;         ///< caption and icon
            ThemedColour textSelected;
            ThemedColour textHover;
        };

        struct LayoutSpec
        {
            float minimumSize = 0.0f;      ///< least desired width and least desired height
            float outlineThickness = 0.0f; ///< counted twice in a captioned button's desired width
            float cornerSize = 0.0f;       ///< at or below 0: square corners
            float textInset = 0.0f;        ///< caption inset without an icon; side space of an icon-only button
            float iconSize = 0.0f;         ///< width of the icon box
            float iconLeadingSpace = 0.0f;
            float iconTextGap = 0.0f;
            float iconTrailingSpace = 0.0f; ///< right of the caption when an icon is shown
            juce::Justification justification { juce::Justification::centred };
        };

        explicit ButtonPainter (ButtonKind specKind) : kind (specKind) {}

        void paint (juce::Graphics&, Button&) override;
        juce::Rectangle<float> getDesiredSize (Button&) override;

    private:
        const ButtonKind kind;
    };
}
