/*
 * Builds a Typeface from font data compiled into the binary, scaled to the requested point height
 * and carrying the requested text case; every other Typeface field keeps its default.
 */
#include "ui/themes/vintor/MonospacedTypeface.h"

#include <MonospacedFontData.h>

namespace orbo::ui::themes::vintor
{
    Typeface makeMonospacedTypeface (float pointHeight, TextCase textCase)
    {
        const auto typeface = juce::Typeface::createSystemTypefaceFor (MonospacedFontData::CascadiaCode_ttf,
                                                                      (size_t) MonospacedFontData::CascadiaCode_ttfSize);
        Typeface result;
        result.font = juce::Font (typeface).withPointHeight (pointHeight);
        result.textCase = textCase;
        return result;
    }
}
