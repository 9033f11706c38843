/*
 * Checks the hardware icon path functions in two ways. First, the bounds of each path's points are
 * compared with an expected box on the icons' design grid. Second, the filled icons are rendered
 * at ten pixels per unit, and chosen design points are probed to see whether they are covered or
 * left open. Each check builds its path fresh from the function, and SCOPED_TRACE names the icon
 * and the probe so that a failure says which one broke.
 */
#include "ui/themes/vintor/hardware/IconPaths.h"

#include <gtest/gtest.h>

#include <functional>

namespace paths = orbo::ui::themes::vintor::hardware::icon_paths;

namespace
{
    // One expected box per icon: a name for the trace, the path function, the box and a tolerance
    // for each edge.
    struct BoundsCase
    {
        const char* name;
        std::function<juce::Path()> make;
        juce::Rectangle<float> bounds;
        // The default tolerance is 0.01 units. Gear and undo pass looser ones, 0.1 and 0.02.
        float tolerance = 0.01f;
    };

    // Takes edges rather than a size, so the expected boxes read as coordinates. For example, box
    // (3.75, 7.5, 16.25, 13.75) is 12.5 units wide and 6.25 tall.
    juce::Rectangle<float> box (float left, float top, float right, float bottom)
    {
        return juce::Rectangle<float>::leftTopRightBottom (left, top, right, bottom);
    }
}

// Icons are fitted by the bounds of their points, so the bounds decide the drawn size.
TEST (HardwareIconPaths, PointBoundsMatchThePictures)
{
    // Most boxes lie within a 20 by 20 grid, while note and noteCrossed lie within 12 by 12.
    const BoundsCase cases[] = {
        { "caretDown", paths::caretDown, box (3.75f, 7.5f, 16.25f, 13.75f) },
        { "caretLeft", paths::caretLeft, box (6.25f, 3.75f, 12.5f, 16.25f) },
        { "caretRight", paths::caretRight, box (7.5f, 3.75f, 13.75f, 16.25f) },
        { "save", paths::save, box (2.0f, 2.0f, 18.0f, 18.0f) },
        { "squareGrid", paths::squareGrid, box (0.91f, 0.91f, 19.1f, 19.1f) },
        { "play", paths::play, box (2.0f, 1.0f, 18.0f, 19.0f) },
        { "stop", paths::stop, box (1.0f, 1.0f, 19.0f, 19.0f) },
        { "redo", paths::redo, box (3.1f, 3.1f, 17.5f, 16.9f) },
        { "trash", paths::trash, box (3.125f, 1.875f, 16.875f, 16.875f) },
        { "arrowLeft", paths::arrowLeft, box (3.125f, 4.375f, 16.875f, 15.625f) },
        { "arrowRight", paths::arrowRight, box (3.125f, 4.375f, 16.875f, 15.625f) },
        { "swap", paths::swap, box (3.75f, 3.75f, 16.25f, 16.25f) },
        { "diceFive", paths::diceFive, box (1.5f, 1.5f, 18.5f, 18.5f) },
        { "diceSix", paths::diceSix, box (1.71f, 1.71f, 18.72f, 18.72f) },
        { "dotGrid", paths::dotGrid, box (0.89f, 0.89f, 18.70f, 18.70f) },
        { "gear", paths::gear, box (1.75f, 1.4f, 18.25f, 18.6f), 0.1f },
        { "undo", paths::undo, box (2.0f, 2.5f, 17.5f, 17.5f), 0.02f },
        { "note", paths::note, box (0.51f, 0.75f, 7.5f, 11.25f) },
        { "noteCrossed", paths::noteCrossed, box (0.0f, 0.0f, 12.0f, 12.0f) },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // juce::Path::getBounds covers every point added, including the control points of curves,
        // so a curve can widen the box beyond the drawn shape.
        const auto bounds = c.make().getBounds();
        // Each edge is compared on its own, so both a shift and a change of size show up.
        EXPECT_NEAR (bounds.getX(), c.bounds.getX(), c.tolerance);
        EXPECT_NEAR (bounds.getY(), c.bounds.getY(), c.tolerance);
        EXPECT_NEAR (bounds.getRight(), c.bounds.getRight(), c.tolerance);
        EXPECT_NEAR (bounds.getBottom(), c.bounds.getBottom(), c.tolerance);
    }
}

namespace
{
    /** Fills a path at ten pixels per unit and tells, per design point, whether it is covered. */
    struct FilledAtTenTimes
    {
        // The 200 by 200 image holds a 20-unit design at ten pixels per unit. It starts
        // transparent, so pixels the fill does not touch have alpha 0.
        explicit FilledAtTenTimes (const juce::Path& path)
            : image (juce::Image::ARGB, 200, 200, true)
        {
            juce::Graphics g (image);
            g.setColour (juce::Colours::black);
            // The transform only scales, so design point (x, y) lands on pixel (10x, 10y), filled
            // under the path's own winding rule.
            g.fillPath (path, juce::AffineTransform::scale (10.0f));
        }

        bool covered (float x, float y) const
        {
            // Alpha above 200 counts as covered. For example, x = 4.67 maps to 46.7 and rounds to
            // column 47.
            return image.getPixelAt (juce::roundToInt (x * 10.0f), juce::roundToInt (y * 10.0f)).getAlpha() > 200;
        }

        bool empty (float x, float y) const
        {
            // Alpha below 20 counts as empty. Anti-aliased edge pixels in between fail both
            // checks, so probes must sit clearly inside or outside a shape.
            return image.getPixelAt (juce::roundToInt (x * 10.0f), juce::roundToInt (y * 10.0f)).getAlpha() < 20;
        }

        juce::Image image;
    };

    // "what" names the probe in the trace, and "covered" picks which of the two checks applies.
    struct CoverageCase
    {
        const char* what;
        float x, y;
        bool covered;
    };

    void expectCoverage (const juce::Path& path, std::initializer_list<CoverageCase> cases)
    {
        // Fills the path once, and every probe reads that same image.
        const FilledAtTenTimes filled (path);

        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.what);
            EXPECT_TRUE (c.covered ? filled.covered (c.x, c.y) : filled.empty (c.x, c.y));
        }
    }
}

// The filled icons combine solid parts and holes under the non-zero rule: overlapping solid parts
// must stay solid and holes must stay open.
TEST (HardwareIconPaths, FilledIconsCoverTheirPartsAndLeaveTheirHolesOpen)
{
    {
        SCOPED_TRACE ("note");
        // The head is a ring: its centre must stay open, while the stem stays solid where it
        // crosses the head.
        expectCoverage (paths::note(), {
            { "stem where it overlaps the head", 4.67f, 8.0f, true },
            { "stem above the head", 4.67f, 3.0f, true },
            { "head ring, left side", 1.09f, 8.92f, true },
            { "hole in the head", 2.84f, 8.92f, false },
            { "flag", 7.0f, 2.4f, true },
            { "beside the stem", 2.0f, 3.0f, false },
        });
    }
    {
        SCOPED_TRACE ("noteCrossed");
        // The bar is cut out of the stem: the stem is open right beside the bar and solid above
        // and below the cut.
        expectCoverage (paths::noteCrossed(), {
            { "bar in the middle", 6.0f, 6.0f, true },
            { "bar near its ends", 1.0f, 1.0f, true },
            { "stem in the cut beside the bar", 6.67f, 5.75f, false },
            { "stem above the cut", 6.67f, 2.5f, true },
            { "stem below the cut", 6.67f, 8.7f, true },
            { "head ring", 3.1f, 8.92f, true },
            { "hole in the head", 4.84f, 8.92f, false },
        });
    }
    {
        SCOPED_TRACE ("diceFive");
        // The frame and the pips are solid, while the inside of the frame and the area outside it
        // are open.
        expectCoverage (paths::diceFive(), {
            { "frame", 2.0f, 10.0f, true },
            { "inside the frame", 8.0f, 10.0f, false },
            { "centre pip", 10.0f, 10.0f, true },
            { "corner pip", 13.81f, 13.81f, true },
            { "outside", 1.0f, 10.0f, false },
        });
    }
    {
        SCOPED_TRACE ("diceSix");
        // The gap between the pip columns must stay open.
        expectCoverage (paths::diceSix(), {
            { "frame", 18.2f, 10.0f, true },
            { "middle row pip", 6.94f, 10.21f, true },
            { "between the columns", 10.21f, 10.21f, false },
        });
    }
    {
        SCOPED_TRACE ("gear");
        // The centre, the space between ring and cog, and the inside of the top tooth are holes;
        // the ring and the tooth's edge are solid.
        expectCoverage (paths::gear(), {
            { "centre", 10.0f, 10.0f, false },
            { "inner ring", 10.0f, 6.25f, true },
            { "between ring and cog", 10.0f, 5.0f, false },
            { "top tooth", 10.0f, 1.9f, true },
            { "inside the top tooth", 10.0f, 3.0f, false },
        });
    }
    {
        SCOPED_TRACE ("undo");
        // The arc is probed on two sides and the arrow head on both of its strokes, with the
        // centre open.
        expectCoverage (paths::undo(), {
            { "arc on the right", 17.0f, 10.0f, true },
            { "arc at the bottom", 10.0f, 17.0f, true },
            { "centre", 10.0f, 10.0f, false },
            { "head, horizontal stroke", 4.5f, 7.8f, true },
            { "head, vertical stroke", 2.5f, 5.0f, true },
        });
    }
    {
        SCOPED_TRACE ("dotGrid");
        // The first and last dots are solid, with a gap between dots.
        expectCoverage (paths::dotGrid(), {
            { "first dot", 1.83f, 1.83f, true },
            { "last dot", 17.76f, 17.76f, true },
            { "between dots", 4.5f, 4.5f, false },
        });
    }
}
