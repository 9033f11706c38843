/*
 * Paints the default theme's buttons and measures their desired size from one Parameters record
 * per button kind. paintHook draws the background layer and then the foreground layer over it.
 * Both layers use isSelected as an index into the two-entry colour arrays and tint through
 * deriveColour with the widget state. The variant number picks which fill, outline, underline or
 * icon-only layout applies. Colours, typefaces and icon painters are looked up from the button's
 * specs by kind rather than stored here.
 */
#include "ButtonStyles.h"

#include "ui/DeriveColour.h"
#include "ui/IconPainter.h"
#include "ui/SizeKind.h"
#include "ui/Typeface.h"
#include "ui/WidgetState.h"

#include <memory>

namespace orbo::ui::themes::legacy::styles
{
    namespace
    {
        juce::Colour colourOf (Button& button, ColourKind kind)
        {
            return button.getSpec<ColourKind, juce::Colour> (kind);
        }

        Typeface typefaceOf (Button& button, TypefaceKind kind)
        {
            return button.getSpec<TypefaceKind, Typeface> (kind);
        }

        void drawIcon (juce::Graphics& g, Button& button, juce::Rectangle<float> box)
        {
            // A button with no icon kind draws nothing here, and a kind whose spec holds an empty
            // painter is skipped as well.
            const auto icon = button.getIcon();
            if (! icon.has_value())
                return;

            if (auto painter = button.getSpec<IconKind, std::shared_ptr<IconPainter>> (*icon))
                painter->paint (g, box);
        }
    }

    ButtonStyles::ButtonStyles (const Parameters& parametersToUse) : parameters (parametersToUse) {}

    bool ButtonStyles::isSelected (Button& button)
    {
        return button.isSelected();
    }

    void ButtonStyles::paintHook (juce::Graphics& g, Button& button)
    {
        // Background first, so the caption and icon land on top of the fill and outline.
        paintBackground (g, button);
        paintForeground (g, button);
    }

    void ButtonStyles::paintBackground (juce::Graphics& g, Button& button)
    {
        // Index into the two-entry colour arrays: 0 picks the not-selected entry and 1 the
        // selected entry.
        const auto selected = isSelected (button) ? 1 : 0;
        const auto state = getWidgetState (button);
        const auto width = (float) button.getWidth();
        const auto height = (float) button.getHeight();
        const auto bounds = juce::Rectangle<float> (0.0f, 0.0f, width, height);
        const auto foreground = colourOf (button, parameters.foreground[selected]);

        const auto fill = [&]
        {
            // The foreground is passed as deriveColour's second colour, the one the header
            // describes as the hover tint.
            g.setColour (deriveColour (colourOf (button, parameters.background[selected]), foreground, state));
            g.fillRect (bounds);
        };

        switch (parameters.variant)
        {
            // Filled, outlined, stepper and toggle variants always fill here; the border for
            // variants 1 and 4 is added after the switch.
            case 0: case 1: case 3: case 4:
                fill();
                break;

            case 2:
                // Flat buttons stay unfilled until the mouse is over or pressing them; the true
                // arguments count child components as well.
                if (button.isMouseButtonDown (true) || button.isMouseOver (true))
                    fill();
                break;

            case 6:
                if (selected == 1)
                {
                    // A selected tab draws only a one-unit accent line along its bottom edge, and
                    // nothing at all when the button is narrower than one unit.
                    if (width >= 1.0f)
                    {
                        g.setColour (colourOf (button, ColourKind::Accent));
                        g.fillRect (0.0f, height - 1.0f, width, 1.0f);
                    }
                }
                else
                {
                    fill();
                }
                break;

            default:
                break;
        }

        // Outlined buttons always get a border, toggles only while off, so a selected toggle shows
        // as filled.
        if (parameters.variant == 1 || (parameters.variant == 4 && selected == 0))
        {
            g.setColour (deriveColour (foreground, foreground, state));
            g.drawRect (bounds, parameters.outlineThickness);
        }
    }

    void ButtonStyles::paintForeground (juce::Graphics& g, Button& button)
    {
        const auto selected = isSelected (button) ? 1 : 0;
        const auto state = getWidgetState (button);
        const auto foreground = colourOf (button, parameters.foreground[selected]);
        g.setColour (deriveColour (foreground, foreground, state));

        const auto width = (float) button.getWidth();
        const auto height = (float) button.getHeight();
        auto typeface = typefaceOf (button, parameters.typeface);

        const auto drawCaption = [&] (juce::Rectangle<float> box)
        {
            const auto caption = button.getButtonText();
            if (caption.isEmpty())
                return;

            g.setFont (typeface.font);
            g.drawText (typeface.applyTextCase (caption), box.translated (0.0f, typeface.textYOffset),
                        parameters.justification, true);
        };

        if (parameters.variant == 7)
        {
            // Links underline only while the mouse is over the button itself, excluding children;
            // typeface is a local copy, so the spec keeps its font.
            typeface.font.setUnderline (button.isMouseOver (false));
            drawCaption ({ 0.0f, 0.0f, width, height });
            return;
        }

        if (parameters.variant == 5)
        {
            const auto h = typeface.font.getHeight();
            // The icon gets a square the size of the font height, centred; e.g. a 40x24 button
            // with a 16-unit font gets the box (12, 4, 16, 16). With a zero font height the whole
            // button is used.
            const auto box = h > 0.0f ? juce::Rectangle<float> ((width - h) / 2.0f, (height - h) / 2.0f, h, h)
                                      : juce::Rectangle<float> (0.0f, 0.0f, width, height);
            drawIcon (g, button, box);
            return;
        }

        const auto hasIcon = button.getIcon().has_value();
        const auto caption = button.getButtonText();

        if (hasIcon && caption.isNotEmpty())
        {
            // Each step is clamped to what is left, so no box goes negative. E.g. width 100, lead
            // 8, icon font 16, gap 4, textSpace 6 gives an icon box at x 8 of width 16 and a
            // caption box at x 28 of width 66.
            const auto lead = std::min (width, parameters.iconLeadingSpace);
            // The icon width follows the Button typeface, not the style's own typeface.
            const auto iconWidth = std::min (width - lead, typefaceOf (button, TypefaceKind::Button).font.getHeight());
            drawIcon (g, button, { lead, 0.0f, iconWidth, height });

            const auto remaining = width - lead - iconWidth;
            const auto gap = std::min (remaining, parameters.iconTextGap);
            const auto captionWidth = remaining - gap;
            drawCaption ({ lead + iconWidth + gap, 0.0f, captionWidth - std::min (captionWidth, parameters.textSpace), height });
        }
        else if (hasIcon)
        {
            drawIcon (g, button, { 0.0f, 0.0f, width, height });
        }
        else
        {
            // Caption-only buttons are inset by textSpace on both sides, with the width floored at
            // 0.
            drawCaption ({ parameters.textSpace, 0.0f, std::max (width - 2.0f * parameters.textSpace, 0.0f), height });
        }
    }

    juce::Rectangle<float> ButtonStyles::getDesiredSize (Button& button)
    {
        // Mirrors the foreground layout: leading space, icon width and gap (or textSpace when
        // there is no icon), then the text and textSpace on the right, at least minimumWidth. The
        // height is the larger of the font height and the ControlHeight size spec.
        const auto typeface = typefaceOf (button, parameters.typeface);
        const auto textWidth = typeface.getTextWidth (button.getButtonText());

        const auto hasIcon = button.getIcon().has_value();
        const auto left = hasIcon ? parameters.iconLeadingSpace + typefaceOf (button, TypefaceKind::Button).font.getHeight() + parameters.iconTextGap
                                  : parameters.textSpace;
        const auto right = parameters.textSpace;

        const auto width = std::max (left + textWidth + right, parameters.minimumWidth);
        const auto height = std::max (typeface.font.getHeight(), button.getSpec<SizeKind, float> (SizeKind::ControlHeight));
        return { 0.0f, 0.0f, width, height };
    }
}
