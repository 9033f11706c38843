#include "ui/themes/vintor/hardware/IconPaths.h"

#include <cmath>
#include <vector>

namespace orbo::ui::themes::vintor::hardware::icon_paths
{
    namespace
    {
        using Point = juce::Point<float>;
        using Polygon = std::vector<Point>;

        constexpr float degrees (float d) noexcept { return juce::degreesToRadians (d); }

        juce::Path polyline (std::initializer_list<Point> points)
        {
            juce::Path p;
            auto first = true;

            for (auto point : points)
            {
                if (first)
                    p.startNewSubPath (point);
                else
                    p.lineTo (point);

                first = false;
            }

            return p;
        }

        /** A closed polygon whose corners are rounded by quadratic curves through the corner
            points themselves, so the outline's bounds stay those of the sharp polygon. */
        void addRoundedPolygon (juce::Path& p, const Polygon& corners, float radius)
        {
            const auto n = corners.size();

            auto cutTowards = [radius] (Point from, Point to)
            {
                const auto length = from.getDistanceFrom (to);
                return length > 0.0f ? from + (to - from) * juce::jmin (0.5f, radius / length) : from;
            };

            for (size_t i = 0; i < n; ++i)
            {
                const auto corner = corners[i];
                const auto previous = corners[(i + n - 1) % n];
                const auto next = corners[(i + 1) % n];
                const auto entry = cutTowards (corner, previous);
                const auto exit = cutTowards (corner, next);

                if (i == 0)
                    p.startNewSubPath (entry);
                else
                    p.lineTo (entry);

                p.quadraticTo (corner, exit);
            }

            p.closeSubPath();
        }

        void addPolygon (juce::Path& p, const Polygon& polygon)
        {
            if (polygon.size() < 3)
                return;

            p.startNewSubPath (polygon.front());

            for (size_t i = 1; i < polygon.size(); ++i)
                p.lineTo (polygon[i]);

            p.closeSubPath();
        }

        /** Points around a circle, clockwise on screen (y down) or anticlockwise for holes. The
            point count is a multiple of four, so the outline touches the circle's bounds. */
        Polygon circle (Point centre, float radius, bool clockwise)
        {
            constexpr int segments = 48;
            Polygon points;

            for (int i = 0; i < segments; ++i)
            {
                const auto angle = juce::MathConstants<float>::twoPi * (float) i / (float) segments;
                const auto t = clockwise ? angle : -angle;
                points.push_back ({ centre.x + radius * std::sin (t), centre.y - radius * std::cos (t) });
            }

            return points;
        }

        /** Clockwise on screen, like the solid circles. */
        Polygon rectangle (float left, float top, float right, float bottom)
        {
            return { { left, top }, { right, top }, { right, bottom }, { left, bottom } };
        }

        /** The part of a polygon where a x + b y >= c (one pass of Sutherland-Hodgman); keeps the
            polygon's orientation. */
        Polygon clipped (const Polygon& polygon, float a, float b, float c)
        {
            Polygon result;
            const auto n = polygon.size();

            auto side = [a, b, c] (Point p) { return a * p.x + b * p.y - c; };

            for (size_t i = 0; i < n; ++i)
            {
                const auto current = polygon[i];
                const auto next = polygon[(i + 1) % n];
                const auto sc = side (current);
                const auto sn = side (next);

                if (sc >= 0.0f)
                    result.push_back (current);

                if ((sc >= 0.0f) != (sn >= 0.0f))
                    result.push_back (current + (next - current) * (sc / (sc - sn)));
            }

            return result;
        }

        /** A stroked centre line turned into the filled band it covers. */
        juce::Path band (const juce::Path& centreLine, float width,
                         juce::PathStrokeType::JointStyle joints = juce::PathStrokeType::mitered)
        {
            juce::Path outline;
            // Flattened finely: icons are drawn many times their design size in large boxes.
            juce::PathStrokeType (width, joints, juce::PathStrokeType::butt).createStrokedPath (outline, centreLine, {}, 8.0f);
            return outline;
        }

        juce::Path circularArrow (float radius, float fromDegrees, float toDegrees,
                                  std::initializer_list<Point> head)
        {
            juce::Path p;
            p.addCentredArc (10.0f, 10.0f, radius, radius, 0.0f, degrees (fromDegrees), degrees (toDegrees), true);
            p.addPath (polyline (head));
            return p;
        }

        juce::Path diceFrame (float outerLeft, float outerRight)
        {
            // The frame is a one-unit band; its centre line runs half a unit inside the outer edge.
            juce::Path centreLine;
            const auto left = outerLeft + 0.5f;
            const auto size = outerRight - outerLeft - 1.0f;
            centreLine.addRoundedRectangle (left, left, size, size, 2.2f);
            return band (centreLine, 1.0f);
        }

        void addDot (juce::Path& p, float x, float y, float radius)
        {
            p.addEllipse (x - radius, y - radius, 2.0f * radius, 2.0f * radius);
        }

        /** The eighth note's pieces, solid parts clockwise and the head's hole anticlockwise. */
        std::vector<Polygon> notePieces (float dx)
        {
            const Point head { 2.84f + dx, 8.92f };
            const auto headRadius = 2.33f;
            const auto stemRight = head.x + headRadius;
            const auto stemLeft = stemRight - 1.0f;
            const auto top = 0.75f;

            return {
                circle (head, headRadius, true),
                circle (head, 1.17f, false),
                rectangle (stemLeft, top, stemRight, head.y),
                { { stemRight, top }, { 7.5f + dx, 2.0f }, { 7.5f + dx, 3.08f }, { stemRight, 1.83f } },
            };
        }
    }

    juce::Path caretDown()  { return polyline ({ { 16.25f, 7.5f }, { 10.0f, 13.75f }, { 3.75f, 7.5f } }); }
    juce::Path caretLeft()  { return polyline ({ { 12.5f, 16.25f }, { 6.25f, 10.0f }, { 12.5f, 3.75f } }); }
    juce::Path caretRight() { return polyline ({ { 7.5f, 3.75f }, { 13.75f, 10.0f }, { 7.5f, 16.25f } }); }

    juce::Path save()
    {
        juce::Path p;
        addRoundedPolygon (p, { { 13.34f, 2.0f }, { 18.0f, 6.66f }, { 18.0f, 18.0f }, { 2.0f, 18.0f }, { 2.0f, 2.0f } }, 1.5f);
        p.addPath (polyline ({ { 6.0f, 18.0f }, { 6.0f, 12.0f }, { 14.0f, 12.0f }, { 14.0f, 18.0f } }));
        p.addPath (polyline ({ { 7.0f, 5.0f }, { 12.0f, 5.0f } }));
        return p;
    }

    juce::Path squareGrid()
    {
        juce::Path p;

        for (auto y : { 0.91f, 11.3f })
            for (auto x : { 0.91f, 11.3f })
                p.addRoundedRectangle (x, y, 7.8f, 7.8f, 1.3f);

        return p;
    }

    juce::Path play()
    {
        juce::Path p;
        addRoundedPolygon (p, { { 2.0f, 1.0f }, { 18.0f, 10.0f }, { 2.0f, 19.0f } }, 1.5f);
        return p;
    }

    juce::Path stop()
    {
        juce::Path p;
        p.addRoundedRectangle (1.0f, 1.0f, 18.0f, 18.0f, 0.82f);
        return p;
    }

    juce::Path redo()
    {
        // From the lower right, clockwise over the left side, to the upper right near the head.
        return circularArrow (6.9f, 135.0f, 433.65f, { { 13.8f, 7.8f }, { 17.5f, 7.8f }, { 17.5f, 4.0f } });
    }

    juce::Path trash()
    {
        juce::Path p;
        p.addPath (polyline ({ { 3.125f, 4.375f }, { 16.875f, 4.375f } }));
        p.addPath (polyline ({ { 6.875f, 4.375f }, { 6.875f, 1.875f }, { 13.125f, 1.875f }, { 13.125f, 4.375f } }));

        const auto radius = 1.5f;
        p.startNewSubPath (4.375f, 4.375f);
        p.lineTo (4.375f, 16.875f - radius);
        p.quadraticTo (4.375f, 16.875f, 4.375f + radius, 16.875f);
        p.lineTo (15.625f - radius, 16.875f);
        p.quadraticTo (15.625f, 16.875f, 15.625f, 16.875f - radius);
        p.lineTo (15.625f, 4.375f);

        p.addPath (polyline ({ { 8.125f, 8.125f }, { 8.125f, 13.125f } }));
        p.addPath (polyline ({ { 11.875f, 8.125f }, { 11.875f, 13.125f } }));
        return p;
    }

    juce::Path arrowLeft()
    {
        juce::Path p = polyline ({ { 16.875f, 10.0f }, { 3.125f, 10.0f } });
        p.addPath (polyline ({ { 8.75f, 4.375f }, { 3.125f, 10.0f }, { 8.75f, 15.625f } }));
        return p;
    }

    juce::Path arrowRight()
    {
        juce::Path p = polyline ({ { 3.125f, 10.0f }, { 16.875f, 10.0f } });
        p.addPath (polyline ({ { 11.25f, 4.375f }, { 16.875f, 10.0f }, { 11.25f, 15.625f } }));
        return p;
    }

    juce::Path swap()
    {
        juce::Path p = polyline ({ { 16.25f, 6.25f }, { 3.75f, 6.25f } });
        p.addPath (polyline ({ { 6.25f, 3.75f }, { 3.75f, 6.25f }, { 6.25f, 8.75f } }));
        p.addPath (polyline ({ { 3.75f, 13.75f }, { 16.25f, 13.75f } }));
        p.addPath (polyline ({ { 13.75f, 11.25f }, { 16.25f, 13.75f }, { 13.75f, 16.25f } }));
        return p;
    }

    juce::Path diceFive()
    {
        auto p = diceFrame (1.5f, 18.5f);

        for (auto [x, y] : { std::pair { 6.19f, 6.19f }, { 13.81f, 6.19f }, { 10.0f, 10.0f }, { 6.19f, 13.81f }, { 13.81f, 13.81f } })
            addDot (p, x, y, 0.625f);

        return p;
    }

    juce::Path diceSix()
    {
        auto p = diceFrame (1.71f, 18.72f);

        for (auto y : { 6.21f, 10.21f, 14.22f })
            for (auto x : { 6.94f, 13.49f })
                addDot (p, x, y, 0.73f);

        return p;
    }

    juce::Path dotGrid()
    {
        juce::Path p;

        for (int row = 0; row < 4; ++row)
            for (int column = 0; column < 4; ++column)
                addDot (p, 1.83f + 5.31f * (float) column, 1.83f + 5.31f * (float) row, 0.94f);

        return p;
    }

    juce::Path gear()
    {
        // Centre line of the cog's one-unit band: tooth tops at radius 8.1 and gap floors at 6.6,
        // so the band reaches out to 8.6 and in to 6.1; the curved joints round the teeth.
        juce::Path cog;

        for (int tooth = 0; tooth < 6; ++tooth)
        {
            const auto a = 60.0f * (float) tooth;
            cog.addCentredArc (10.0f, 10.0f, 8.1f, 8.1f, 0.0f, degrees (a - 14.0f), degrees (a + 14.0f), tooth == 0);
            cog.addCentredArc (10.0f, 10.0f, 6.6f, 6.6f, 0.0f, degrees (a + 19.0f), degrees (a + 41.0f), false);
        }

        cog.closeSubPath();

        juce::Path ring;
        ring.addEllipse (6.25f, 6.25f, 7.5f, 7.5f);

        auto p = band (cog.createPathWithRoundedCorners (0.8f), 1.0f, juce::PathStrokeType::curved);
        p.addPath (band (ring, 1.0f));
        return p;
    }

    juce::Path undo()
    {
        // The mirror image of the redo arrow, as a filled band.
        return band (circularArrow (7.0f, 225.0f, -73.65f, { { 6.2f, 7.8f }, { 2.5f, 7.8f }, { 2.5f, 4.0f } }), 1.0f);
    }

    juce::Path note()
    {
        juce::Path p;

        for (const auto& piece : notePieces (0.0f))
            addPolygon (p, piece);

        return p;
    }

    juce::Path noteCrossed()
    {
        // The note centred in a 12 x 12 box, cut away along the diagonal where the bar crosses it.
        constexpr auto halfBar = 0.6f * juce::MathConstants<float>::sqrt2;   // in units of x - y
        constexpr auto halfCut = 1.2f * juce::MathConstants<float>::sqrt2;

        juce::Path p;

        for (const auto& piece : notePieces (2.0f))
        {
            addPolygon (p, clipped (piece, -1.0f, 1.0f, halfCut));   // below the cut: y - x >= halfCut
            addPolygon (p, clipped (piece, 1.0f, -1.0f, halfCut));   // above the cut: x - y >= halfCut
        }

        addPolygon (p, { { 0.0f, 0.0f }, { halfBar, 0.0f }, { 12.0f, 12.0f - halfBar },
                         { 12.0f, 12.0f }, { 12.0f - halfBar, 12.0f }, { 0.0f, halfBar } });
        return p;
    }
}
