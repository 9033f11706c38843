/*
 * Paints the default theme's dial as three layers, arcs then knob then pointer, and reports a
 * fixed square desired size. Every colour is looked up from the dial's specs and tinted for its
 * widget state. Every angle is interpolated linearly between the rotary start and end angles by
 * the value's proportion of the range. paint skips zero-sized dials, and the arc and pointer
 * layers stop on non-finite angles.
 */
#include "DialStyles.h"

#include "ui/DeriveColour.h"
#include "ui/FiniteInRange.h"
#include "ui/WidgetState.h"

#include <algorithm>
#include <cmath>

namespace orbo::ui::themes::legacy::styles
{
    namespace
    {
        juce::Colour stateColour (Dial& dial, ColourKind kind)
        {
            const auto colour = dial.getSpec<ColourKind, juce::Colour> (kind);
            return deriveColour (colour, colour, getWidgetState (dial));
        }

        float angleOf (Dial& dial, double value)
        {
            const auto rotary = dial.getRotaryParameters();
            const auto proportion = (float) dial.valueToProportionOfLength (value);
            // Linear in the proportion: start -2.5 rad, end 2.5 rad and proportion 0.5 give 0 rad.
            return rotary.startAngleRadians + (rotary.endAngleRadians - rotary.startAngleRadians) * proportion;
        }

        bool hasArea (Dial& dial)
        {
            return dial.getWidth() > 0 && dial.getHeight() > 0;
        }
    }

    DialStyles::DialStyles (const Parameters& parametersToUse) : parameters (parametersToUse) {}

    void DialStyles::paint (juce::Graphics& g, Dial& dial)
    {
        if (! hasArea (dial))
            return;

        paintArcs (g, dial);
        paintKnob (g, dial);
        paintPointer (g, dial);
    }

    void DialStyles::paintArcs (juce::Graphics& g, Dial& dial)
    {
        if (! dial.isEnabled() || ! hasArea (dial))
            return;

        const auto w = (float) dial.getWidth();
        const auto h = (float) dial.getHeight();
        // Inner radius as a fraction of the outer one, turning the pie segment into a ring
        // arcThickness wide; e.g. width 40 with thickness 4 gives 32 / 40 = 0.8. It floors at 0, a
        // full pie, when the arcs are thicker than half the width.
        const auto innerProportion = std::max (w - 2.0f * parameters.arcThickness, 0.0f) / w;
        const auto rotary = dial.getRotaryParameters();

        if (parameters.trackColour != ColourKind::Transparent)
        {
            juce::Path track;
            track.addPieSegment (0.0f, 0.0f, w, h, rotary.startAngleRadians, rotary.endAngleRadians, innerProportion);
            g.setColour (stateColour (dial, parameters.trackColour));
            g.fillPath (track);
        }

        if (parameters.valueColour != ColourKind::Transparent)
        {
            const auto minimum = dial.getMinimum();
            // Raising the maximum to at least the minimum keeps finiteInRange's bounds ordered
            // even when the dial's range is inverted.
            const auto maximum = std::max (dial.getMaximum(), minimum);
            // Bipolar dials grow the value arc from 0 in either direction; the others grow it from
            // the minimum.
            const auto origin = dial.polarity == DialPolarity::Bipolar ? 0.0 : minimum;

            const auto current = shownValueOf (dial);
            // The modulation offset is added to the shown value and held within the range, with
            // the plain shown value passed as finiteInRange's fallback.
            const auto shown = finiteInRange (current + dial.modulation.value, minimum, maximum, current);

            const auto from = angleOf (dial, origin);
            const auto to = angleOf (dial, shown);
            // Only the value arc is skipped here; the track has already been drawn.
            if (! std::isfinite (from) || ! std::isfinite (to))
                return;

            juce::Path value;
            value.addPieSegment (0.0f, 0.0f, w, h, from, to, innerProportion);
            g.setColour (stateColour (dial, parameters.valueColour));
            g.fillPath (value);
        }
    }

    void DialStyles::paintKnob (juce::Graphics& g, Dial& dial)
    {
        // The knob sits inside the arcs and the gap; e.g. a 40x40 dial with thickness 4 and gap 2
        // gets an ellipse at (6, 6) of 28x28.
        const auto i = parameters.arcThickness + parameters.arcGap;
        g.setColour (stateColour (dial, parameters.knobColour));
        g.fillEllipse (i, i, std::max ((float) dial.getWidth() - 2.0f * i, 0.0f), std::max ((float) dial.getHeight() - 2.0f * i, 0.0f));
    }

    void DialStyles::paintPointer (juce::Graphics& g, Dial& dial)
    {
        const auto i = parameters.arcThickness + parameters.arcGap;
        const auto bw = std::max ((float) dial.getWidth() - 2.0f * i, 0.0f);
        const auto bh = std::max ((float) dial.getHeight() - 2.0f * i, 0.0f);

        const auto angle = angleOf (dial, shownValueOf (dial));
        if (! std::isfinite (angle))
            return;

        const auto centre = juce::Point<float> (i + bw / 2.0f, i + bh / 2.0f);
        // Angle 0 points straight up and angles grow clockwise, because screen y grows downward.
        const auto direction = juce::Point<float> (std::sin (angle), -std::cos (angle));

        g.setColour (stateColour (dial, parameters.pointerColour));
        // The pointer runs from a quarter to a half of the knob width out from the centre, and
        // both ends use the width even on a non-square dial.
        g.drawLine (juce::Line<float> (centre + direction * (bw / 4.0f), centre + direction * (bw / 2.0f)), 1.0f);
    }

    juce::Rectangle<float> DialStyles::getDesiredSize (Dial&)
    {
        return { 0.0f, 0.0f, parameters.size, parameters.size };
    }
}
