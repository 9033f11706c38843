#pragma once

#include "TooltipKind.h"
#include "theme_system/ThemeHolder.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace orbo::ui
{
    /** Sizes and paints tooltips from the theme: the LayoutSpec of its kind, the Background colour
        behind the text, the Text colour and the Body typeface for it. */
    class TooltipWindowLookAndFeel : public juce::LookAndFeel_V4
    {
    public:
        struct LayoutSpec
        {
            int maxWidth = 0;           ///< where the text wraps
            int textInset = 0;          ///< between the tip's edge and its text, on every side
            float cornerSize = 0.0f;    ///< 0 or less: a plain rectangle
            juce::Justification justification { 0 };
        };

        /** Every lookup goes through `themeHolder`, which must outlive this look-and-feel. */
        TooltipWindowLookAndFeel (TooltipKind kind, theme_system::ThemeHolder& themeHolder);
        ~TooltipWindowLookAndFeel() override;

        /** The tip's size (text plus the inset on each side), left of the pointer in the right half
            of the parent area and right of it in the left half, above it in the lower half and
            below it in the upper half, kept within the area. */
        juce::Rectangle<int> getTooltipBounds (const juce::String& tipText, juce::Point<int> screenPos,
                                               juce::Rectangle<int> parentArea) override;

        void drawTooltip (juce::Graphics&, const juce::String& text, int width, int height) override;

        /** The tip text laid out as it is drawn: wrapped at the layout's maximum width. */
        juce::TextLayout layOutText (const juce::String& text);

    private:
        LayoutSpec getLayoutSpec();

        const TooltipKind kind;
        theme_system::ThemeHolder& themeHolder;

        JUCE_DECLARE_NON_COPYABLE (TooltipWindowLookAndFeel)
    };
}
