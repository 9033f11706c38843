/*
 * Paints a themed dial on top of its background from the size and colour records resolved for the
 * painter's kind. DialAngles maps slider values to angles in the dial's rotary range, and radial
 * turns an angle and two radii into a line. paint uses both to draw the pointer at the shown
 * value, the arc from the shown value to the modulated value, and the marker at the modulated
 * value. Each line or arc is drawn only when its coordinates come out finite. getDesiredSize
 * returns the bounds stored in the spec, whatever the dial holds.
 */
#include "ui/themes/vintor/DialPainter.h"

#include "ui/DeriveColour.h"
#include "ui/FiniteInRange.h"
#include "ui/WidgetState.h"

#include <cmath>

namespace orbo::ui::themes::vintor
{
    namespace
    {
        // A bad spec shrinks the band instead of turning it inside out.
        float nonNegative (float size) noexcept
        {
            return std::isfinite (size) ? juce::jmax (0.0f, size) : 0.0f;
        }

        // A NaN or infinite angle or radius shows up in the line's coordinates; such a line is
        // skipped instead of drawn.
        bool isFinite (juce::Line<float> line) noexcept
        {
            return std::isfinite (line.getStartX()) && std::isfinite (line.getStartY())
                && std::isfinite (line.getEndX()) && std::isfinite (line.getEndY());
        }

        /** Angles of slider values, clockwise from twelve o'clock over the dial's rotary range. */
        struct DialAngles
        {
            explicit DialAngles (Dial& dialToMeasure)
                : dial (dialToMeasure), rotary (dialToMeasure.getRotaryParameters()),
                  minimum (dialToMeasure.getMinimum()), maximum (dialToMeasure.getMaximum())
            {
            }

            // Goes through the slider's own proportion, which takes any skew into account, then
            // interpolates from the start angle to the end angle: range 0 to 1, angles -2.4 to 2.4
            // and value 0.75 give proportion 0.75 and angle 1.2.
            float operator() (double value) const
            {
                const auto proportion = (float) dial.valueToProportionOfLength (value);
                return rotary.startAngleRadians + (rotary.endAngleRadians - rotary.startAngleRadians) * proportion;
            }

            Dial& dial;
            const juce::Slider::RotaryParameters rotary;
            // Copied at construction; paint uses them as the bounds of the modulated value.
            const double minimum, maximum;
        };

        /** The radial line from radius `inner` to radius `outer` at `angle` around `centre`. */
        juce::Line<float> radial (juce::Point<float> centre, float inner, float outer, float angle)
        {
            // Angle 0 points straight up and the angle grows clockwise, because screen y grows
            // downwards: angle pi/2 gives direction (1, 0).
            const auto direction = juce::Point<float> (std::sin (angle), -std::cos (angle));
            return { centre + direction * inner, centre + direction * outer };
        }
    }

    void DialPainter::paint (juce::Graphics& g, Dial& dial)
    {
        const auto colours = dial.getSpec<DialKind, ColourSpec> (kind);
        const auto sizes = dial.getSpec<DialKind, SizeSpec> (kind);

        // The band's inner proportion divides by the width: an empty dial draws nothing.
        const auto w = (float) dial.getWidth();
        const auto h = (float) dial.getHeight();

        if (w <= 0.0f || h <= 0.0f)
            return;

        // The outer band holds the ring and its spacing, and the knob is the ellipse inside it:
        // width 100, height 80, ring 6 and spacing 4 give band 10, rx 40, ry 30 and centre (50,
        // 40).
        const auto band = nonNegative (sizes.ringWidth + sizes.ringSpacing);
        const auto thickness = nonNegative (sizes.lineThickness);
        const auto rx = juce::jmax (w - 2.0f * band, 0.0f) * 0.5f;
        const auto ry = juce::jmax (h - 2.0f * band, 0.0f) * 0.5f;
        const juce::Point<float> knobCentre { band + rx, band + ry };

        const DialAngles angle (dial);
        const auto value = shownValueOf (dial);
        // Adds the modulation offset to the shown value, bounded by the range read at
        // construction, with the shown value passed as the fallback.
        const auto modulated = finiteInRange (value + dial.modulation.value, angle.minimum, angle.maximum, value);
        const auto pointerColour = dial.getSpec<ColourKind, juce::Colour> (colours.pointerColour);

        // The pointer runs from the knob edge inward by pointerLength, measured on the horizontal
        // radius rx.
        if (const auto pointer = radial (knobCentre, rx - sizes.pointerLength, rx, angle (value)); isFinite (pointer))
        {
            g.setColour (pointerColour);
            g.drawLine (pointer, thickness);
        }

        if (colours.valueArcColour != ColourKind::Transparent)
        {
            const auto from = angle (value);
            const auto to = angle (modulated);

            if (std::isfinite (from) && std::isfinite (to))
            {
                const auto arcColour = dial.getSpec<ColourKind, juce::Colour> (colours.valueArcColour);
                g.setColour (deriveColour (arcColour, arcColour, getWidgetState (dial)));

                juce::Path arc;
                // The last argument is the inner radius as a proportion of the outer one, so the
                // pie covers only the band: width 100 and band 10 give 0.8. The early return above
                // keeps w positive.
                arc.addPieSegment (0.0f, 0.0f, w, h, from, to, juce::jmax (w - 2.0f * band, 0.0f) / w);
                g.fillPath (arc);
            }
        }

        const auto outerRadius = w * 0.5f;

        // The marker crosses the band at the modulated angle, measured from the component's
        // centre.
        if (const auto marker = radial ({ w * 0.5f, h * 0.5f }, outerRadius - band, outerRadius, angle (modulated)); isFinite (marker))
        {
            g.setColour (pointerColour.withAlpha ((juce::uint8) 0xbf));
            g.drawLine (marker, thickness);
        }

        // Drawn last so that the veil covers the pointer, the arc and the marker.
        if (! dial.isEnabled())
        {
            g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x33));
            g.fillEllipse (0.0f, 0.0f, w, h);
        }
    }

    juce::Rectangle<float> DialPainter::getDesiredSize (Dial& dial)
    {
        return dial.getSpec<DialKind, SizeSpec> (kind).desiredBounds;
    }
}
