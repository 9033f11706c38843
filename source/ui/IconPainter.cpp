/*
 * Fits an icon path into a target box and draws it in the context's current colour. getTransform
 * shifts the box down by verticalOffset times its height and maps the path bounds into it through
 * placement. paint rejects unusable boxes, then fills or strokes the path with that transform.
 */
#include "IconPainter.h"

#include <cmath>

namespace orbo::ui
{
    juce::AffineTransform IconPainter::getTransform (juce::Rectangle<float> area) const
    {
        // withY keeps the height: area y 10, height 20 and verticalOffset 0.1 give a box at y 12,
        // still 20 high.
        const auto box = area.withY (area.getY() + verticalOffset * area.getHeight());
        const auto bounds = path.getBounds();

        // A straight horizontal or vertical path has zero height or width and cannot be scaled to
        // fit, so it gets the identity transform.
        if (bounds.getWidth() <= 0.0f || bounds.getHeight() <= 0.0f)
            return {};

        return placement.getTransformToFit (bounds, box);
    }

    void IconPainter::paint (juce::Graphics& g, juce::Rectangle<float> area) const
    {
        // A negative size would mirror the icon, a NaN would reach the path.
        const auto finite = [] (float v) { return std::isfinite (v); };
        // Written as a negated comparison so that a NaN width or height also fails it.
        if (! (area.getWidth() > 0.0f && area.getHeight() > 0.0f)
            || ! finite (area.getX()) || ! finite (area.getY()) || ! finite (area.getWidth())
            || ! finite (area.getHeight()) || ! finite (verticalOffset) || path.isEmpty())
            return;

        const auto transform = getTransform (area);

        if (stroked)
            g.strokePath (path, strokeType, transform);
        else
            g.fillPath (path, transform);
    }
}
