#pragma once

#include "ui/ComboBox.h"
#include "ui/ThemedColour.h"
#include "ui/Typeface.h"
#include "ui/theme_system/StyleBase.h"

namespace orbo::ui::themes::vintor
{
    /** Draws the closed face of a product combo box: a fill, the shown text on the left and the
        box's icon in a box at the right end, from the records the theme holds for the painter's
        kind. Text and icon show the widget state; the fill does not. */
    class ComboBoxPainter : public theme_system::StyleBase<ComboBox>
    {
    public:
        struct LayoutSpec
        {
            float height = 0.0f;        ///< the desired height
            float leadingSpace = 0.0f;  ///< left of the text; without an icon box also right of it
            float textIconGap = 0.0f;   ///< with an icon box only
            float trailingSpace = 0.0f; ///< right of the icon box
            float cornerSize = 0.0f;    ///< at or below 0: a plain rectangle
            float iconSize = 0.0f;      ///< width of the icon box; at or below 0: no icon box
            juce::Justification justification { juce::Justification::centredLeft };
        };

        struct ColourSpec
        {
            ThemedColour fill;       ///< drawn as resolved
            ThemedColour foreground; ///< icon and text, in the widget state
        };

        explicit ComboBoxPainter (ComboBoxKind specKind) : kind (specKind) {}

        void paintHook (juce::Graphics&, ComboBox&) override;
        juce::Rectangle<float> getDesiredSize (ComboBox&) override;

        /** The width of `text` as drawn in `typeface` (case applied), rounded up. */
        static int measureTextWidth (const Typeface& typeface, const juce::String& text);

        /** Draws the box's shown text into `area`. */
        void drawText (juce::Graphics&, ComboBox&, juce::Rectangle<float> area);

    private:
        const ComboBoxKind kind;
    };
}
