/*
 * Paints a themed linear slider as an optional outline, a fill, a bar marking the shown value, and
 * the value text centred on top, using the colour and layout records resolved for the painter's
 * kind. The bar grows from the left for horizontal styles and from the bottom for vertical ones;
 * other styles get no bar. getDesiredSize swaps length and breadth according to orientation.
 * getValueText formats the shown value through the slider's text function when one is set.
 */
#include "ui/themes/vintor/SliderPainter.h"

#include "ui/themes/vintor/ThemedColourLook.h"

#include "ui/FiniteInRange.h"
#include "ui/Typeface.h"
#include "ui/TypefaceKind.h"

#include <cmath>

namespace orbo::ui::themes::vintor
{
    namespace
    {
        bool isVertical (juce::Slider::SliderStyle style)
        {
            // Bar, two-value and three-value styles count as well, so they get the same bar as the
            // plain linear ones.
            return style == juce::Slider::LinearVertical || style == juce::Slider::LinearBarVertical
                || style == juce::Slider::TwoValueVertical || style == juce::Slider::ThreeValueVertical;
        }

        bool isHorizontal (juce::Slider::SliderStyle style)
        {
            return style == juce::Slider::LinearHorizontal || style == juce::Slider::LinearBar
                || style == juce::Slider::TwoValueHorizontal || style == juce::Slider::ThreeValueHorizontal;
        }
    }

    juce::String SliderPainter::getValueText (const Slider& slider)
    {
        // Uses the same shown value that paintHook marks with the bar, so the text and the bar
        // agree.
        const auto value = shownValueOf (slider);

        if (slider.textFromValueFunction != nullptr)
            return slider.textFromValueFunction (value);

        // Without a text function, the value is printed through juce::String's conversion from
        // double.
        return juce::String (value);
    }

    void SliderPainter::paintHook (juce::Graphics& g, Slider& slider)
    {
        const auto colourSpec = slider.getSpec<SliderKind, ColourSpec> (kind);
        const auto layout = slider.getSpec<SliderKind, LayoutSpec> (kind);

        const auto bounds = slider.getLocalBounds().toFloat();
        const auto width = bounds.getWidth();
        const auto height = bounds.getHeight();
        const auto rounded = layout.cornerSize > 0.0f;

        // The outline is drawn only at a positive thickness. A square outline takes whole pixels,
        // so 2.7 becomes 2 and a non-finite thickness becomes 0.
        if (layout.outlineThickness > 0.0f)
        {
            g.setColour (lookOf (colourSpec.outline, slider));

            if (rounded)
                g.drawRoundedRectangle (bounds, layout.cornerSize, layout.outlineThickness);
            else
                g.drawRect (bounds, std::isfinite (layout.outlineThickness) ? std::trunc (layout.outlineThickness) : 0.0f);
        }

        g.setColour (lookOf (colourSpec.fill, slider));

        if (rounded)
            g.fillRoundedRectangle (bounds, layout.cornerSize);
        else
            g.fillRect (bounds);

        g.setColour (lookOf (colourSpec.bar, slider));
        const auto style = slider.getSliderStyle();
        // getPositionOfValue gives a pixel coordinate along the track; a non-finite result skips
        // the bar.
        const auto position = (float) slider.getPositionOfValue (shownValueOf (slider));

        if (std::isfinite (position))
        {
            if (isHorizontal (style))
            {
                // Clamped to the component: position 130 in width 100 fills 100, and a negative
                // position fills nothing.
                g.fillRect (0.0f, 0.0f, juce::jmax (0.0f, juce::jmin (width, position)), height);
            }
            else if (isVertical (style))
            {
                // Vertical positions count down from the top, so the bar's height is its distance
                // from the bottom: height 80 and position 20 give a bar 60 high starting at y 20.
                const auto barHeight = juce::jmax (0.0f, juce::jmin (height, height - position));
                g.fillRect (0.0f, height - barHeight, width, barHeight);
            }
        }

        const auto typeface = slider.getSpec<TypefaceKind, Typeface> (TypefaceKind::Value);
        g.setFont (typeface.font);
        g.setColour (lookOf (colourSpec.text, slider));
        // Text that is too wide for the bounds is shortened and ends with an ellipsis.
        g.drawText (typeface.applyTextCase (getValueText (slider)), bounds, juce::Justification::centred, true);
    }

    juce::Rectangle<float> SliderPainter::getDesiredSize (Slider& slider)
    {
        const auto layout = slider.getSpec<SliderKind, LayoutSpec> (kind);

        // Vertical styles are breadth wide and length tall; every other style, rotary included, is
        // length wide.
        if (isVertical (slider.getSliderStyle()))
            return { 0.0f, 0.0f, layout.desiredBreadth, layout.desiredLength };

        return { 0.0f, 0.0f, layout.desiredLength, layout.desiredBreadth };
    }
}
