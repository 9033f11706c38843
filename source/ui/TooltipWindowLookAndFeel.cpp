/*
 * Sizes, places and paints tooltips from theme specs, which are read through the holder on every
 * call, so a theme change shows on the next tip. getTooltipBounds and drawTooltip both lay the
 * text out through layOutText, so the measured size matches what is drawn. The same text inset is
 * added in one and subtracted in the other.
 */
#include "TooltipWindowLookAndFeel.h"

#include "ColourKind.h"
#include "Typeface.h"
#include "TypefaceKind.h"

namespace orbo::ui
{
    namespace
    {
        // Pixel gaps between the pointer and the tip, which sits farther from the pointer when it
        // is placed to its right.
        constexpr int gapLeftOfPointer = 12;
        constexpr int gapRightOfPointer = 24;
        constexpr int gapAboveOrBelowPointer = 6;
    }

    TooltipWindowLookAndFeel::TooltipWindowLookAndFeel (TooltipKind kindToUse, theme_system::ThemeHolder& holder)
        : kind (kindToUse), themeHolder (holder)
    {
    }

    TooltipWindowLookAndFeel::~TooltipWindowLookAndFeel() = default;

    TooltipWindowLookAndFeel::LayoutSpec TooltipWindowLookAndFeel::getLayoutSpec()
    {
        return themeHolder.getSpec<TooltipKind, LayoutSpec> (kind);
    }

    juce::TextLayout TooltipWindowLookAndFeel::layOutText (const juce::String& text)
    {
        const auto spec = getLayoutSpec();
        const auto typeface = themeHolder.getSpec<TypefaceKind, Typeface> (TypefaceKind::Body);
        const auto colour = themeHolder.getSpec<ColourKind, juce::Colour> (ColourKind::Text);

        juce::AttributedString attributed;
        attributed.setLineSpacing (0.0f);
        attributed.setJustification (spec.justification);
        attributed.setWordWrap (juce::AttributedString::byWord);
        attributed.setReadingDirection (juce::AttributedString::natural);
        // Case is applied before layout, so the measured and drawn text both follow the typeface's
        // case.
        attributed.append (typeface.applyTextCase (text), typeface.font, colour);

        juce::TextLayout layout;
        layout.createLayout (attributed, (float) spec.maxWidth);
        return layout;
    }

    juce::Rectangle<int> TooltipWindowLookAndFeel::getTooltipBounds (const juce::String& tipText, juce::Point<int> screenPos,
                                                                     juce::Rectangle<int> parentArea)
    {
        const auto inset = getLayoutSpec().textInset;
        const auto layout = layOutText (tipText);

        // Example: a layout 100 wide and 14 high with an inset of 6 gives a tip 112 by 26; the max
        // with 0 keeps a negative inset from producing a negative size.
        const auto w = juce::roundToInt (std::max (0.0f, layout.getWidth() + 2.0f * (float) inset));
        const auto h = juce::roundToInt (std::max (0.0f, layout.getHeight() + 2.0f * (float) inset));

        // Example: in a parent area from x 0 to 800, a pointer at x 500 is past the middle at 400,
        // so the tip goes to 500 - (112 + 12) = 376; a pointer at x 300 puts the tip at 324.
        const auto x = screenPos.x > parentArea.getX() + parentArea.getWidth() / 2 ? screenPos.x - (w + gapLeftOfPointer)
                                                                                    : screenPos.x + gapRightOfPointer;
        const auto y = screenPos.y > parentArea.getY() + parentArea.getHeight() / 2 ? screenPos.y - (h + gapAboveOrBelowPointer)
                                                                                     : screenPos.y + gapAboveOrBelowPointer;

        // constrainedWithin moves the tip back inside the area and shrinks it only when it is
        // larger than the area.
        return juce::Rectangle<int> (x, y, w, h).constrainedWithin (parentArea);
    }

    void TooltipWindowLookAndFeel::drawTooltip (juce::Graphics& g, const juce::String& text, int width, int height)
    {
        const auto spec = getLayoutSpec();

        g.setColour (themeHolder.getSpec<ColourKind, juce::Colour> (ColourKind::Background));

        if (spec.cornerSize > 0.0f)
            g.fillRoundedRectangle (0.0f, 0.0f, (float) width, (float) height, spec.cornerSize);
        else
            g.fillRect (0, 0, width, height);

        const auto i = spec.textInset;
        // Clamped at zero, so a tip narrower than twice the inset gets an empty text box rather
        // than a negative one.
        layOutText (text).draw (g, juce::Rectangle<int> (i, i, std::max (0, width - 2 * i), std::max (0, height - 2 * i)).toFloat());
    }
}
