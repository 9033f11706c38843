#pragma once

#include "TextCase.h"

#include <juce_graphics/juce_graphics.h>

namespace orbo::ui
{
    /** The value of a typeface kind: a font with a case mode and the offsets labels lay text out
        with. Everything that draws or measures text with it applies the case first. */
    struct Typeface
    {
        juce::Font font;
        TextCase textCase = TextCase::AsIs;
        float textYOffset = 0.0f; ///< top of a single-line text box
        float extraHeight = 0.0f; ///< added to the font height where a label computes its height
        float leading = 0.0f;     ///< extra space between wrapped lines

        /** `text` in this typeface's case. */
        juce::String applyTextCase (const juce::String& text) const
        {
            switch (textCase)
            {
                case TextCase::Upper: return text.toUpperCase();
                case TextCase::Lower: return text.toLowerCase();
                case TextCase::AsIs:  break;
            }
            return text;
        }

        /** The unrounded width of `text` in this typeface, case applied. */
        float getTextWidth (const juce::String& text) const
        {
            return font.getStringWidthFloat (applyTextCase (text));
        }
    };
}
