/*
 * Paints buttons for the vintor theme and measures their desired size, looking up colours and
 * layout from the button's specs by the painter's ButtonKind. A ButtonLook snapshot of the
 * selected, hovered and enabled state picks one of three colour variants each for the fill, the
 * outline and the caption. deriveColour then adjusts each colour for the Normal or Disabled state.
 * paint draws the fill, an inset outline, an optional icon and the caption; getDesiredSize adds up
 * the same layout spaces around the caption's text width.
 */
#include "ui/themes/vintor/ButtonPainter.h"

#include "ui/themes/vintor/ThemedColourLook.h"

#include "ui/DeriveColour.h"
#include "ui/IconPainter.h"
#include "ui/Typeface.h"
#include "ui/TypefaceKind.h"

#include <cmath>

namespace orbo::ui::themes::vintor
{
    namespace
    {
        /** Negative and non-finite sizes count as 0. */
        float nonNegative (float size) noexcept
        {
            return std::isfinite (size) ? juce::jmax (0.0f, size) : 0.0f;
        }

        struct ButtonLook
        {
            bool selected;
            bool hovered;
            WidgetState state;

            // Hover counts only on an enabled button, so a disabled one never shows hover colours;
            // the state is only ever Normal or Disabled.
            explicit ButtonLook (Button& button)
                : selected (button.isSelected()),
                  hovered (button.isEnabled() && button.isMouseOver (true)),
                  state (button.isEnabled() ? WidgetState::Normal : WidgetState::Disabled)
            {
            }

            /** Selected beats hovered, hovered beats normal. */
            const ThemedColour& choose (const ThemedColour& normal, const ThemedColour& selectedColour,
                                        const ThemedColour& hover) const
            {
                return selected ? selectedColour : (hovered ? hover : normal);
            }
        };
    }

    void ButtonPainter::paint (juce::Graphics& g, Button& button)
    {
        const auto colours = button.getSpec<ButtonKind, ColourSpec> (kind);
        const auto layout = button.getSpec<ButtonKind, LayoutSpec> (kind);
        const ButtonLook look (button);

        const auto bounds = button.getLocalBounds().toFloat();
        // A corner size of 0 or less gives square fills and outlines.
        const auto corner = layout.cornerSize;
        const auto thickness = nonNegative (layout.outlineThickness);

        const auto fill = lookOf (look.choose (colours.fill, colours.fillSelected, colours.fillHover), button);
        g.setColour (deriveColour (fill, fill, look.state));

        if (corner > 0.0f)
            g.fillRoundedRectangle (bounds, corner);
        else
            g.fillRect (bounds);

        const auto outline = lookOf (look.choose (colours.outline, colours.outlineSelected, colours.outlineHover), button);
        g.setColour (deriveColour (outline, outline, look.state));

        // The outline rectangle is inset by half the thickness so the stroke, which straddles the
        // path, stays within the bounds; e.g. thickness 2 on a 100x30 button draws at (1, 1, 98,
        // 28).
        if (corner > 0.0f)
            g.drawRoundedRectangle (thickness * 0.5f, thickness * 0.5f,
                                    nonNegative (bounds.getWidth() - thickness), nonNegative (bounds.getHeight() - thickness),
                                    corner, thickness);
        else
            g.drawRect (bounds, thickness);

        // The caption colour stays current for the icon as well.
        const auto text = lookOf (look.choose (colours.text, colours.textSelected, colours.textHover), button);
        // The selected text colour is always deriveColour's second colour, whichever text variant
        // was chosen.
        g.setColour (deriveColour (text, lookOf (colours.textSelected, button), look.state));

        const auto width = bounds.getWidth();
        const auto height = nonNegative (bounds.getHeight());
        const auto caption = button.getButtonText();
        juce::Rectangle<float> area;

        if (const auto icon = button.getIcon())
        {
            const auto lead = nonNegative (layout.iconLeadingSpace);
            // With an icon kind, the leading space is taken from the left and the rest of the
            // button becomes the working area.
            area = { lead, 0.0f, nonNegative (width - lead), height };

            if (const auto iconPainter = button.getSpec<IconKind, std::shared_ptr<IconPainter>> (*icon))
            {
                const auto iconSize = nonNegative (layout.iconSize);
                juce::Rectangle<float> iconBox;

                // Beside a caption, the icon takes up to iconSize from the left of the area.
                // Alone, it is centred horizontally; e.g. an area at x 4 of width 40 with icon
                // size 16 puts the icon at x 16.
                if (caption.isNotEmpty())
                    iconBox = area.removeFromLeft (juce::jmin (iconSize, area.getWidth()));
                else
                    iconBox = { area.getX() + (area.getWidth() - iconSize) * 0.5f, 0.0f, iconSize, area.getHeight() };

                iconPainter->paint (g, iconBox);

                // The gap and the trailing space are removed only when a painter exists, and each
                // is clamped to the width that remains, so the area never goes negative.
                area.removeFromLeft (juce::jmin (nonNegative (layout.iconTextGap), area.getWidth()));
                area.removeFromRight (juce::jmin (nonNegative (layout.iconTrailingSpace), area.getWidth()));
            }
        }
        else
        {
            const auto inset = nonNegative (layout.textInset);
            // Caption-only buttons are inset by textInset from both sides.
            area = { inset, 0.0f, nonNegative (width - 2.0f * inset), height };
        }

        if (caption.isEmpty())
            return;

        const auto typeface = button.getSpec<TypefaceKind, Typeface> (TypefaceKind::Button);
        g.setFont (typeface.font);
        // Ellipsis is turned off here, unlike in the legacy button style.
        g.drawText (typeface.applyTextCase (caption), area.translated (0.0f, typeface.textYOffset),
                    layout.justification, false);
    }

    juce::Rectangle<float> ButtonPainter::getDesiredSize (Button& button)
    {
        const auto layout = button.getSpec<ButtonKind, LayoutSpec> (kind);
        const auto typeface = button.getSpec<TypefaceKind, Typeface> (TypefaceKind::Button);

        const auto caption = button.getButtonText();
        // The text width is rounded up to whole units and counts as 0 for an empty caption; the
        // outline thickness is then added on both sides.
        const auto textWidth = caption.isEmpty() ? 0.0f : std::ceil (typeface.getTextWidth (caption));
        const auto captionWidth = textWidth + 2.0f * layout.outlineThickness;

        float width;

        // Icon plus caption adds lead + gap + icon + caption + trailing, e.g. 8 + 4 + 16 + 40 + 8
        // = 76. Icon-only and caption-only buttons use textInset on both sides instead.
        if (! button.getIcon().has_value())
            width = layout.textInset + captionWidth + layout.textInset;
        else if (caption.isNotEmpty())
            width = layout.iconLeadingSpace + layout.iconTextGap + layout.iconSize + captionWidth + layout.iconTrailingSpace;
        else
            width = layout.textInset + layout.iconSize + layout.textInset;

        const auto height = typeface.font.getHeight();
        // Both dimensions are at least minimumSize and never negative; apart from that, the height
        // is just the Button font height.
        return { 0.0f, 0.0f, nonNegative (juce::jmax (width, layout.minimumSize)),
                 nonNegative (juce::jmax (height, layout.minimumSize)) };
    }
}
