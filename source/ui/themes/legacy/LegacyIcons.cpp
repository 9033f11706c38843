/*
 * Draws the theme's icons as outlines around the point (8, 8), mostly within 0 to 16, built from
 * polygons, runs of arc points and curves. Several icons are another icon mirrored about a line,
 * or with its axes swapped. makeLegacyIconPath picks the shape for a kind, and makeLegacyIcons
 * wraps each shape in an IconPainter for the theme's icon scheme. JUCE paths fill with non-zero
 * winding by default, so holes are inner outlines that run the opposite way.
 */
#include "LegacyIcons.h"

#include <cmath>
#include <initializer_list>

namespace orbo::ui::themes::legacy
{
    namespace
    {
        using Point = juce::Point<float>;

        void addPolygon (juce::Path& path, std::initializer_list<Point> points)
        {
            // Needs at least one point: the first is dereferenced unchecked and starts a sub-path
            // that closeSubPath joins back to.
            auto it = points.begin();
            path.startNewSubPath (*it);
            for (++it; it != points.end(); ++it)
                path.lineTo (*it);
            path.closeSubPath();
        }

        juce::Path polygon (std::initializer_list<Point> points)
        {
            juce::Path path;
            addPolygon (path, points);
            return path;
        }

        juce::Path mirroredHorizontally (const juce::Path& path, float axisX)
        {
            auto copy = path;
            // Maps x to 2 * axisX - x; for example, the left arrow's tip at x 4, mirrored about 8,
            // lands at x 12.
            copy.applyTransform (juce::AffineTransform::scale (-1.0f, 1.0f).translated (2.0f * axisX, 0.0f));
            return copy;
        }

        juce::Path mirroredVertically (const juce::Path& path, float axisY)
        {
            auto copy = path;
            // Maps y to 2 * axisY - y, so the up arrow's tip at y 4 moves to y 12 about axis 8.
            copy.applyTransform (juce::AffineTransform::scale (1.0f, -1.0f).translated (0.0f, 2.0f * axisY));
            return copy;
        }

        juce::Path swappedAxes (const juce::Path& path)
        {
            auto copy = path;
            // The matrix sends (x, y) to (y, x), a reflection in the diagonal: the up arrow's tip
            // at (8, 4) becomes (4, 8), pointing left.
            copy.applyTransform (juce::AffineTransform (0.0f, 1.0f, 0.0f, 1.0f, 0.0f, 0.0f));
            return copy;
        }

        /** Points on a circle around (cx, cy), angles in degrees clockwise from 3 o'clock (y down),
            in whole-degree steps, both ends included. Straight segments only, so the path's bounds
            are the drawn extent. */
        void addArcPoints (juce::Path& path, float cx, float cy, float radius, float fromDegrees, float toDegrees, bool startNew)
        {
            // Steps are at most 5 degrees apart, and there is at least one step: 215 to 360
            // degrees gives ceil(145 / 5) = 29 steps and 30 points, and equal angles still give
            // one zero-length segment.
            const auto steps = std::max (1, (int) std::ceil (std::abs (toDegrees - fromDegrees) / 5.0f));
            for (int i = 0; i <= steps; ++i)
            {
                const auto degrees = fromDegrees + (toDegrees - fromDegrees) * (float) i / (float) steps;
                const auto radians = juce::degreesToRadians (degrees);
                const Point p (cx + radius * std::cos (radians), cy + radius * std::sin (radians));
                // Only the first point of a fresh run starts a sub-path; otherwise the run
                // continues the current one, which is how addBand joins its two arcs.
                if (i == 0 && startNew)
                    path.startNewSubPath (p);
                else
                    path.lineTo (p);
            }
        }

        void addBand (juce::Path& path, float cx, float cy, float outer, float inner, float fromDegrees, float toDegrees)
        {
            // Outer arc forward, inner arc backward, then close: this outlines a ring sector
            // between the two radii.
            addArcPoints (path, cx, cy, outer, fromDegrees, toDegrees, true);
            addArcPoints (path, cx, cy, inner, toDegrees, fromDegrees, false);
            path.closeSubPath();
        }

        juce::Path arrowUp()
        {
            return polygon ({ { 8.0f, 4.0f }, { 11.5f, 8.0f }, { 9.0f, 8.0f }, { 9.0f, 12.0f },
                              { 7.0f, 12.0f }, { 7.0f, 8.0f }, { 4.5f, 8.0f } });
        }

        juce::Path arrowLeft() { return swappedAxes (arrowUp()); }

        juce::Path caretLeft()
        {
            // The triangle's three corners are rounded with radius 1.5; the right caret is this
            // triangle mirrored about x 8.
            return polygon ({ { 3.52f, 8.16f }, { 11.0f, 2.2f }, { 11.0f, 14.12f } }).createPathWithRoundedCorners (1.5f);
        }

        juce::Path caretRight()
        {
            return polygon ({ { 12.48f, 8.16f }, { 5.0f, 14.12f }, { 5.0f, 2.2f } }).createPathWithRoundedCorners (1.5f);
        }

        juce::Path plus()
        {
            juce::Path path;
            // Two 8-by-1.5 bars cross at (8, 8); both run the same way, so their overlap stays
            // filled under non-zero winding.
            path.addRoundedRectangle (4.0f, 7.25f, 8.0f, 1.5f, 0.75f);
            path.addRoundedRectangle (7.25f, 4.0f, 1.5f, 8.0f, 0.75f);
            return path;
        }

        juce::Path minus()
        {
            juce::Path path;
            path.addRoundedRectangle (4.0f, 7.5f, 8.0f, 1.0f, 0.5f);
            return path;
        }

        juce::Path tick()
        {
            return polygon ({ { 4.09f, 8.0f }, { 5.15f, 6.94f }, { 7.0f, 8.79f }, { 11.19f, 4.75f },
                              { 12.25f, 5.81f }, { 7.0f, 11.25f } });
        }

        juce::Path cross()
        {
            // Twelve corners trace an X whose arms meet around an inner diamond 0.7 from (8, 8).
            return polygon ({ { 4.5f, 5.2f }, { 5.2f, 4.5f }, { 8.0f, 7.3f }, { 10.8f, 4.5f }, { 11.5f, 5.2f }, { 8.7f, 8.0f },
                              { 11.5f, 10.8f }, { 10.8f, 11.5f }, { 8.0f, 8.7f }, { 5.2f, 11.5f }, { 4.5f, 10.8f }, { 7.3f, 8.0f } });
        }

        // Two cubic lobes meeting at the top centre; their control points reach far beyond the
        // visible heart, so the icon fits its box by those.
        juce::Path heart()
        {
            juce::Path path;
            path.startNewSubPath (8.0f, 15.0f);
            path.cubicTo (-7.53f, 5.0f, 2.0f, -3.25f, 8.0f, 3.5f);
            path.cubicTo (14.0f, -3.25f, 23.53f, 5.0f, 8.0f, 15.0f);
            path.closeSubPath();
            return path;
        }

        juce::Path folder()
        {
            auto path = polygon ({ { 1.0f, 2.0f }, { 6.0f, 2.0f }, { 7.5f, 3.5f }, { 15.0f, 3.5f }, { 15.0f, 14.0f }, { 1.0f, 14.0f } });
            addPolygon (path, { { 2.2f, 5.0f }, { 2.2f, 12.8f }, { 13.8f, 12.8f }, { 13.8f, 5.0f } });   // the hole, wound the other way
            return path;
        }

        juce::Path folderOpen()
        {
            auto path = polygon ({ { 1.0f, 2.0f }, { 6.0f, 2.0f }, { 7.5f, 3.5f }, { 14.0f, 3.5f }, { 14.0f, 6.5f },
                                   { 15.94f, 6.5f }, { 13.2f, 15.0f }, { 0.13f, 15.0f } });
            // Both inner outlines run against the outer one and cut two holes, one above the
            // other, from y 3.2 to 6.3 and from 7.7 to 13.8.
            addPolygon (path, { { 2.2f, 3.2f }, { 2.2f, 6.3f }, { 12.8f, 6.3f }, { 12.8f, 4.7f }, { 7.0f, 4.7f }, { 5.5f, 3.2f } });
            addPolygon (path, { { 3.3f, 7.7f }, { 1.6f, 13.8f }, { 12.3f, 13.8f }, { 14.3f, 7.7f } });
            return path;
        }

        // Eight scallops around a round hole; the scallops' control points lie 8.35 from the centre.
        juce::Path gear()
        {
            // Angles are in eighths of a turn, 45 degrees each. The outline starts at the valley
            // at -22.5 degrees, and each quadratic reaches the next valley 45 degrees on, bulging
            // towards a control point on the crest radius.
            constexpr float centre = 8.0f, valley = 5.5f, crest = 8.35f;
            const auto at = [&] (float radius, float eighths)
            {
                const auto angle = juce::MathConstants<float>::pi / 4.0f * eighths;
                return Point (centre + radius * std::cos (angle), centre + radius * std::sin (angle));
            };

            juce::Path path;
            path.startNewSubPath (at (valley, -0.5f));
            for (int i = 0; i < 8; ++i)
                path.quadraticTo (at (crest, (float) i), at (valley, (float) i + 0.5f));
            path.closeSubPath();

            juce::Path hole;
            hole.addEllipse (centre - 2.5f, centre - 2.5f, 5.0f, 5.0f);
            // Mirroring the circle about its own centre keeps it in place but reverses its
            // direction, which makes it a hole.
            path.addPath (mirroredHorizontally (hole, centre));   // wound the other way
            return path;
        }

        juce::Path record()
        {
            juce::Path path;
            path.addEllipse (0.0f, 0.0f, 1.0f, 1.0f);
            // With proportions kept, the unit circle becomes a circle of diameter 10 spanning 0 to
            // 10 on both axes.
            path.scaleToFit (0.0f, 0.0f, 10.0f, 10.0f, true);
            return path;
        }

        juce::Path play() { return polygon ({ { 4.0f, 3.3f }, { 12.0f, 8.0f }, { 4.0f, 12.7f } }); }

        juce::Path stop()
        {
            juce::Path path;
            path.addRoundedRectangle (3.5f, 3.5f, 9.0f, 9.0f, 1.5f);
            return path;
        }

        juce::Path skipBack()
        {
            juce::Path path;
            // A bar from x 4 to 5.5 and a triangle pointing left to x 6 together span x 4 to 12.5,
            // centred on 8.25, the axis SkipForward mirrors about.
            path.addRectangle (4.0f, 3.3f, 1.5f, 9.4f);
            addPolygon (path, { { 12.5f, 3.3f }, { 12.5f, 12.7f }, { 6.0f, 8.0f } });
            return path;
        }

        juce::Path rewind()
        {
            auto path = polygon ({ { 8.25f, 3.3f }, { 8.25f, 12.7f }, { 0.5f, 8.0f } });
            addPolygon (path, { { 16.0f, 3.3f }, { 16.0f, 12.7f }, { 8.25f, 8.0f } });
            return path;
        }

        // Two ring halves, each ending in an arrowhead that points at the other's tail.
        juce::Path sync()
        {
            juce::Path path;
            addBand (path, 8.0f, 8.0f, 6.0f, 4.5f, 215.0f, 360.0f);
            // The arrowhead is centred on the ring's middle radius, 8 + (6 + 4.5) / 2 = 13.25, at
            // the 360-degree end, pointing down, the way the band runs clockwise.
            addPolygon (path, { { 10.78f, 7.8f }, { 15.72f, 7.8f }, { 13.25f, 10.8f } });
            addBand (path, 8.0f, 8.0f, 6.0f, 4.5f, 35.0f, 180.0f);
            // The matching arrowhead sits at 8 - 5.25 = 2.75 on the 180-degree end and points up.
            addPolygon (path, { { 5.22f, 8.2f }, { 0.28f, 8.2f }, { 2.75f, 5.2f } });
            return path;
        }

        juce::Path volume()
        {
            auto path = polygon ({ { 3.0f, 6.5f }, { 5.5f, 6.5f }, { 8.5f, 3.5f }, { 8.5f, 12.5f }, { 5.5f, 9.5f }, { 3.0f, 9.5f } });
            // The sound wave is a ring sector one unit thick, right of the speaker, 100 degrees
            // wide and centred on three o'clock; at 5-degree steps that is 20 steps per arc.
            addBand (path, 8.5f, 8.0f, 3.53f, 2.53f, -50.0f, 50.0f);
            return path;
        }
    }

    juce::Path makeLegacyIconPath (IconKind kind)
    {
        switch (kind)
        {
            case IconKind::ArrowUp:       return arrowUp();
            case IconKind::ArrowDown:     return mirroredVertically (arrowUp(), 8.0f);
            case IconKind::ArrowLeft:     return arrowLeft();
            case IconKind::ArrowRight:    return mirroredHorizontally (arrowLeft(), 8.0f);
            case IconKind::CaretLeft:     return caretLeft();
            case IconKind::CaretRight:    return caretRight();
            case IconKind::Plus:          return plus();
            case IconKind::Minus:         return minus();
            case IconKind::Tick:          return tick();
            case IconKind::Cross:         return cross();
            case IconKind::Heart:         return heart();
            case IconKind::Folder:        return folder();
            case IconKind::FolderOpen:    return folderOpen();
            case IconKind::Gear:          return gear();
            case IconKind::Record:        return record();
            case IconKind::Play:          return play();
            case IconKind::Stop:          return stop();
            case IconKind::SkipBack:      return skipBack();
            case IconKind::SkipForward:   return mirroredHorizontally (skipBack(), 8.25f);
            case IconKind::Rewind:        return rewind();
            case IconKind::FastForward:   return mirroredHorizontally (rewind(), 8.0f);
            case IconKind::Sync:          return sync();
            case IconKind::Volume:        return volume();
            // Kinds not listed get an empty path, which makeLegacyIcons turns into a null painter.
            default:                      return {};
        }
    }

    bool isStrokedLegacyIcon (IconKind kind)
    {
        // Gear is the only kind whose painter is flagged as stroked.
        return kind == IconKind::Gear;
    }

    std::vector<std::pair<IconKind, std::shared_ptr<IconPainter>>> makeLegacyIcons()
    {
        std::vector<std::pair<IconKind, std::shared_ptr<IconPainter>>> icons;

        // Walks the IconKind values 1 to 35 in order, one entry each.
        for (int k = 1; k <= 35; ++k)
        {
            const auto kind = static_cast<IconKind> (k);
            auto path = makeLegacyIconPath (kind);

            if (path.isEmpty())
            {
                // An explicit null entry rather than none, so the scheme holds every value in the
                // range.
                icons.emplace_back (kind, nullptr);
                continue;
            }

            auto painter = std::make_shared<IconPainter>();
            painter->path = std::move (path);
            painter->stroked = isStrokedLegacyIcon (kind);
            icons.emplace_back (kind, std::move (painter));
        }

        return icons;
    }
}
