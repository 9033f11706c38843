/*
 * Paints and measures the closed face of a themed combo box from the layout, colour and typeface
 * records the box resolves for the painter's kind. paintHook fills the face, then either gives the
 * whole width less leading space on both sides to the text, or splits it into a text area on the
 * left and an icon box at the right end before calling drawText. drawText picks the selected
 * item's text or the placeholder. getDesiredSize sizes the face for the widest of every item text
 * and both placeholder texts, from the same layout fields, so the measured text fits the painted
 * area.
 */
#include "ui/themes/vintor/ComboBoxPainter.h"

#include "ui/themes/vintor/ThemedColourLook.h"

#include "ui/DeriveColour.h"
#include "ui/IconPainter.h"
#include "ui/WidgetState.h"

#include <cmath>

namespace orbo::ui::themes::vintor
{
    namespace
    {
        /** Negative and non-finite sizes count as 0. */
        float nonNegative (float size) noexcept
        {
            // A bad spec gives an empty area instead of a negative or NaN rectangle: -3 and NaN
            // both become 0, while 5 stays 5.
            return std::isfinite (size) ? juce::jmax (0.0f, size) : 0.0f;
        }

        // Text and icon share one colour: the resolved foreground is passed as both inputs of
        // deriveColour together with the widget state.
        juce::Colour foregroundColour (ComboBox& box, const ComboBoxPainter::ColourSpec& colours)
        {
            const auto colour = lookOf (colours.foreground, box);
            return deriveColour (colour, colour, getWidgetState (box));
        }
    }

    int ComboBoxPainter::measureTextWidth (const Typeface& typeface, const juce::String& text)
    {
        // Rounded up so the desired width never falls short of the drawn text by a fraction of a
        // pixel; a non-finite width measures as 0.
        const auto width = std::ceil (typeface.getTextWidth (text));
        return std::isfinite (width) ? (int) width : 0;
    }

    void ComboBoxPainter::paintHook (juce::Graphics& g, ComboBox& box)
    {
        const auto layout = box.getSpec<ComboBoxKind, LayoutSpec> (kind);
        const auto colours = box.getSpec<ComboBoxKind, ColourSpec> (kind);

        const auto width = (float) box.getWidth();
        const auto height = nonNegative ((float) box.getHeight());

        g.setColour (lookOf (colours.fill, box));

        if (layout.cornerSize > 0.0f)
            g.fillRoundedRectangle (0.0f, 0.0f, width, height, layout.cornerSize);
        else
            g.fillRect (0.0f, 0.0f, width, height);

        const auto leading = nonNegative (layout.leadingSpace);
        const auto iconSize = nonNegative (layout.iconSize);

        // Without an icon box the leading space pads both sides: width 100 and leading 8 put the
        // text at x 8 with width 84.
        if (iconSize <= 0.0f)
        {
            drawText (g, box, { leading, 0.0f, nonNegative (width - 2.0f * leading), height });
            return;
        }

        // Leading and trailing space are each taken only as far as room remains, and the icon
        // shrinks before anything goes negative: width 100, leading 8, trailing 6 and iconSize 20
        // give x0 8, rest 86 and the icon at x 74, width 20.
        const auto x0 = juce::jmin (width, leading);
        auto rest = width - x0;
        rest -= juce::jmin (rest, nonNegative (layout.trailingSpace));
        const auto iconWidth = juce::jmin (rest, iconSize);

        if (box.getIconKind() != IconKind::None)
        {
            // The painter is looked up in the theme by the box's icon kind; a null pointer skips
            // the drawing.
            if (auto icon = box.getSpec<IconKind, std::shared_ptr<IconPainter>> (box.getIconKind()))
            {
                g.setColour (foregroundColour (box, colours));
                icon->paint (g, { x0 + rest - iconWidth, 0.0f, iconWidth, height });
            }
        }

        // The icon box stays reserved whether or not an icon was drawn.
        drawText (g, box, { x0, 0.0f, nonNegative (rest - iconWidth - nonNegative (layout.textIconGap)), height });
    }

    void ComboBoxPainter::drawText (juce::Graphics& g, ComboBox& box, juce::Rectangle<float> area)
    {
        const auto colours = box.getSpec<ComboBoxKind, ColourSpec> (kind);
        const auto layout = box.getSpec<ComboBoxKind, LayoutSpec> (kind);
        const auto typefaces = box.getSpec<ComboBoxKind, ComboBox::TypefaceSpec> (kind);
        const auto typeface = box.getSpec<TypefaceKind, Typeface> (typefaces.textTypeface);

        g.setColour (foregroundColour (box, colours));
        g.setFont (typeface.font);

        // A selected id of 0 means nothing is selected, so the placeholder text shows in place of
        // an item's text.
        const auto shown = box.getSelectedId() != 0 ? box.getText() : box.getTextWhenNothingSelected();
        // The typeface's vertical offset shifts the whole text area; a non-finite offset is
        // ignored.
        const auto offset = std::isfinite (typeface.textYOffset) ? typeface.textYOffset : 0.0f;
        // With the last argument true, JUCE shortens text that does not fit and ends it with an
        // ellipsis.
        g.drawText (typeface.applyTextCase (shown), area.translated (0.0f, offset), layout.justification, true);
    }

    juce::Rectangle<float> ComboBoxPainter::getDesiredSize (ComboBox& box)
    {
        const auto layout = box.getSpec<ComboBoxKind, LayoutSpec> (kind);
        const auto typefaces = box.getSpec<ComboBoxKind, ComboBox::TypefaceSpec> (kind);
        const auto typeface = box.getSpec<TypefaceKind, Typeface> (typefaces.textTypeface);

        // The no-choices text counts too, as does every item, so the width fits whatever the box
        // may show.
        auto textWidth = juce::jmax (measureTextWidth (typeface, box.getTextWhenNothingSelected()),
                                     measureTextWidth (typeface, box.getTextWhenNoChoicesAvailable()));

        for (int i = 0; i < box.getNumItems(); ++i)
            textWidth = juce::jmax (textWidth, measureTextWidth (typeface, box.getItemText (i)));

        // Mirrors the split in paintHook: widest text 60, leading 8, gap 4, icon 20 and trailing 6
        // give 98; with no icon box, 60 + 2 * 8 gives 76.
        const auto width = layout.iconSize <= 0.0f
                               ? (float) textWidth + 2.0f * layout.leadingSpace
                               : (float) textWidth + layout.leadingSpace + layout.textIconGap + layout.iconSize + layout.trailingSpace;

        return { 0.0f, 0.0f, nonNegative (width), nonNegative (layout.height) };
    }
}
