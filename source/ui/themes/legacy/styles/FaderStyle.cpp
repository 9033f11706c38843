/*
 * Paints the default theme's faders from back to front: a pill-shaped track, then the fill or
 * range, a value bar or stepped segments, the thumb, and finally a hover or press outline.
 * Geometry comes from the fader itself: getTrackArea for the track and getRangeBounds for any span
 * of values, with a zero-length span giving the thumb. Colours come from the fader's specs and
 * most are tinted by widget state. A disabled fader uses the disabled colour for its fill and
 * never gets highlight outlines.
 */
#include "FaderStyle.h"

#include "ui/DeriveColour.h"
#include "ui/FiniteInRange.h"
#include "ui/WidgetState.h"

#include <algorithm>
#include <cmath>

namespace orbo::ui::themes::legacy::styles
{
    namespace
    {
        // These constants cap the track's cross-axis thickness, shrink the value bar inside its
        // span and separate neighbouring step segments.
        constexpr float maximumTrackThickness = 20.0f;
        constexpr float valueBarInset = 2.0f;
        constexpr float stepGap = 1.0f;

        // Rounds a rectangle into a capsule whose corner radius is half its shorter side; an empty
        // rectangle yields an empty path, so nothing is filled.
        juce::Path pill (juce::Rectangle<float> r)
        {
            juce::Path p;
            if (r.getWidth() > 0.0f && r.getHeight() > 0.0f)
                p.addRoundedRectangle (r, std::min (r.getWidth(), r.getHeight()) / 2.0f);
            return p;
        }

        juce::Colour plainColour (Fader& fader, ColourKind kind)
        {
            return fader.getSpec<ColourKind, juce::Colour> (kind);
        }

        juce::Colour stateColour (Fader& fader, ColourKind kind)
        {
            const auto colour = plainColour (fader, kind);
            return deriveColour (colour, colour, getWidgetState (fader));
        }
    }

    FaderStyle::FaderStyle (const Parameters& parametersToUse) : parameters (parametersToUse) {}

    void FaderStyle::paint (juce::Graphics& g, Fader& fader)
    {
        const auto kind = fader.getKind();
        const auto vertical = isVertical (kind);
        const auto enabled = fader.isEnabled();
        const auto value = shownValueOf (fader);
        const auto span = [&] (double a, double b) { return fader.getRangeBounds (a, b); };

        const auto area = fader.getTrackArea();
        // Narrows the track to at most 20 units across, centred: a 50-wide vertical area gets a
        // 20-wide track, while a 12-wide one keeps 12.
        const auto across = std::min (vertical ? area.getWidth() : area.getHeight(), maximumTrackThickness);
        const auto track = vertical ? area.withSizeKeepingCentre (across, area.getHeight())
                                    : area.withSizeKeepingCentre (area.getWidth(), across);
        g.setColour (stateColour (fader, parameters.trackColour));
        g.fillPath (pill (track));

        const auto fill = enabled ? plainColour (fader, parameters.fillColour) : plainColour (fader, parameters.disabledColour);

        if (isRange (kind))
        {
            // Range faders fill between the values of their two handles.
            const auto range = pill (span (fader.rangeLow, fader.rangeHigh));
            g.setColour (fill);
            g.fillPath (range);

            const auto interaction = fader.getInteractionState();
            // The range body is outlined while the pointer is over the fader or in the
            // pressedWithFlag state; the thumb outline is handled at the end.
            if (enabled && (interaction == Fader::overFader || interaction == Fader::pressedWithFlag))
            {
                g.setColour (stateColour (fader, parameters.highlightColour));
                g.strokePath (range, juce::PathStrokeType (1.0f));
            }
        }

        if (isRange (kind) || fader.showValueBar)
        {
            g.setColour (stateColour (fader, parameters.valueColour));
            // The value bar spans from the origin to the value in either direction and is inset 2
            // units on every side.
            g.fillPath (pill (span (std::min (value, fader.origin), std::max (value, fader.origin)).reduced (valueBarInset)));
        }
        else if (kind == FaderKind::VerticalStepped)
        {
            paintSteps (g, fader, fill);
        }
        else
        {
            const auto centred = kind == FaderKind::VerticalCentred || kind == FaderKind::HorizontalCentred;
            // Centred faders fill from the value at half the travel, so the fill grows either way
            // from the middle; other faders fill from the minimum.
            const auto from = centred ? fader.proportionOfLengthToValue (0.5) : fader.getMinimum();
            g.setColour (fill);
            g.fillPath (pill (span (std::min (from, value), std::max (from, value))));
        }

        // The thumb colour is laid over the disabled colour, so any transparency in the thumb
        // shows the disabled colour through.
        g.setColour (plainColour (fader, parameters.disabledColour).overlaidWith (stateColour (fader, parameters.thumbColour)));
        const auto thumb = pill (span (value, value));
        g.fillPath (thumb);

        if (! enabled)
            return;

        const auto interaction = fader.getInteractionState();
        // Outlines the thumb only while it is hovered or pressed; the range outline above covers
        // the overFader and pressedWithFlag states.
        if (interaction == Fader::overThumb || interaction == Fader::pressed)
        {
            g.setColour (stateColour (fader, parameters.highlightColour));
            g.strokePath (thumb, juce::PathStrokeType (1.0f));
        }
    }

    // One segment per whole interval between the minimum and the value, stacked up the travel;
    // the first also holds the round bottom end of the inner track.
    void FaderStyle::paintSteps (juce::Graphics& g, Fader& fader, juce::Colour colour)
    {
        const auto interval = fader.getInterval();
        const auto minimum = fader.getMinimum();
        const auto maximum = fader.getMaximum();
        // Requires a positive interval and a non-empty range; the negated comparisons also reject
        // NaN.
        if (! (interval > 0.0) || ! (maximum > minimum))
            return;

        const auto steps = (int) std::floor ((maximum - minimum) / interval);
        // Counts the whole steps the value has reached, capped at the step total; the epsilon
        // stops a value that sits exactly on a step from flooring one short. E.g. minimum 0,
        // maximum 10, interval 2 and value 5 give steps 5 and count 2.
        const auto count = std::min ((int) std::floor ((shownValueOf (fader) - minimum) / interval + 1.0e-9), steps);
        if (steps < 1 || count < 1)
            return;

        const auto bottomThumb = fader.getRangeBounds (minimum, minimum);
        const auto innerWidth = bottomThumb.getWidth();
        const auto topThumb = fader.getRangeBounds (maximum, maximum);
        // The travel runs between the thumb centres at the minimum and the maximum; the thumb at
        // the minimum also supplies the segment width and x.
        const auto travelBottom = bottomThumb.getCentreY();
        const auto travel = travelBottom - topThumb.getCentreY();
        const auto stepLength = travel / (float) steps;
        const auto x = bottomThumb.getX();

        g.setColour (colour);

        for (int i = 0; i < count; ++i)
        {
            const auto stepBottom = travelBottom - stepLength * (float) i;
            const auto stepTop = travelBottom - stepLength * (float) (i + 1);
            // Each segment is pulled in by stepGap at both ends, leaving 2 units between
            // neighbours; a segment too short to survive the gap draws nothing.
            const auto top = stepTop + stepGap;
            const auto bottom = stepBottom - stepGap;

            juce::Path step;
            if (bottom > top && innerWidth > 0.0f)
                step.addRoundedRectangle (x, top, innerWidth, bottom - top, 1.0f);

            // Only the first segment gets a circle centred on the bottom of the travel, which
            // rounds the start of the filled column.
            if (i == 0 && innerWidth > 0.0f)
                step.addEllipse (x, travelBottom - innerWidth / 2.0f, innerWidth, innerWidth);

            g.fillPath (step);
        }
    }

    juce::Rectangle<float> FaderStyle::getDesiredSize (Fader& fader)
    {
        if (isVertical (fader.getKind()))
            return { 0.0f, 0.0f, parameters.thickness, parameters.length };
        return { 0.0f, 0.0f, parameters.length, parameters.thickness };
    }
}
