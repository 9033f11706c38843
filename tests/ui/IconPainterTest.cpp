/*
 * Checks how IconPainter fits its path into a box by painting white icons into a cleared 60 x 60
 * image and comparing the bounds of the mostly opaque pixels with expected rectangles. The cases
 * cover natural size with centring, scaling down by the narrower side of the box, a vertical
 * offset given as a fraction of the box, degenerate boxes, paths and offsets, and stroked outlines
 * and lines.
 */
#include "ui/IconPainter.h"

#include <gtest/gtest.h>

namespace orbo::ui
{
    namespace
    {
        /** A filled square of `size` units whose bounds start at (5, 5) in design units. */
        IconPainter squareIcon (float size, bool stroked = false)
        {
            IconPainter icon;
            icon.path.addRectangle (5.0f, 5.0f, size, size);
            icon.stroked = stroked;
            return icon;
        }

        /** The bounds of the pixels painted by the icon into a 60 x 60 image. */
        juce::Rectangle<int> paintedBounds (const IconPainter& icon, juce::Rectangle<float> box)
        {
            // The true argument clears the image, so every pixel starts at alpha 0 and only the
            // icon's own pixels can pass the threshold below.
            juce::Image image (juce::Image::ARGB, 60, 60, true);
            {
                // The inner braces end the Graphics before its pixels are read back.
                juce::Graphics g (image);
                g.setColour (juce::Colours::white);
                icon.paint (g, box);
            }

            // Only pixels more than half opaque count, so faint antialiased fringes at an edge do
            // not widen the bounds by a pixel.
            juce::Rectangle<int> bounds;
            for (int y = 0; y < image.getHeight(); ++y)
                for (int x = 0; x < image.getWidth(); ++x)
                    if (image.getPixelAt (x, y).getAlpha() > 127)
                        bounds = bounds.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : bounds.getUnion ({ x, y, 1, 1 });
            return bounds;
        }
    }

    TEST (IconPainter, IsDrawnAtNaturalSizeCentredAndOnlyScaledDown)
    {
        struct Case { float iconSize; juce::Rectangle<float> box; float verticalOffset; juce::Rectangle<int> expected; };
        // Worked cases: a 20 unit square in a 40 box keeps its size and starts at (40 - 20) / 2 =
        // 10; an offset of 0.25 moves it 0.25 * 40 = 10 lower, to y 20, and -0.25 moves it 10
        // higher, to y 0; a 40 square in a 20 x 40 box scales by 20 / 40 = 0.5 to 20 and centres
        // vertically at (40 - 20) / 2 = 10.
        const Case cases[] = {
            { 20.0f, { 0, 0, 40, 40 }, 0.0f, { 10, 10, 20, 20 } },   // stays 20, centred
            { 20.0f, { 5, 5, 10, 10 }, 0.0f, { 5, 5, 10, 10 } },     // scaled down to the box
            { 20.0f, { 0, 0, 40, 20 }, 0.0f, { 10, 0, 20, 20 } },
            { 20.0f, { 0, 0, 40, 40 }, 0.25f, { 10, 20, 20, 20 } },  // a quarter of the box lower
            { 20.0f, { 0, 0, 40, 40 }, -0.25f, { 10, 0, 20, 20 } },
            { 40.0f, { 0, 0, 20, 40 }, 0.0f, { 0, 10, 20, 20 } },    // the narrower side decides
        };

        for (const auto& c : cases)
        {
            auto icon = squareIcon (c.iconSize);
            icon.verticalOffset = c.verticalOffset;
            // The streamed values name the failing case in the test output.
            EXPECT_EQ (paintedBounds (icon, c.box), c.expected) << c.iconSize << " in " << c.box.toString() << " offset " << c.verticalOffset;
        }
    }

    TEST (IconPainter, DegenerateBoxesAndPathsDrawNothing)
    {
        const auto nan = std::numeric_limits<float>::quiet_NaN();
        // Zero, negative and NaN widths, heights and positions, each tried both filled and
        // stroked.
        for (auto box : { juce::Rectangle<float> (0, 0, 0, 40), juce::Rectangle<float> (0, 0, 40, 0),
                          juce::Rectangle<float> (40, 40, -20, -20), juce::Rectangle<float> (0, 0, nan, 40),
                          juce::Rectangle<float> (nan, 0, 40, 40) })
        {
            EXPECT_TRUE (paintedBounds (squareIcon (20.0f), box).isEmpty()) << box.toString();
            EXPECT_TRUE (paintedBounds (squareIcon (20.0f, true), box).isEmpty()) << box.toString();
        }

        // A default icon has an empty path, with nothing to fit or draw.
        EXPECT_TRUE (paintedBounds (IconPainter {}, { 0, 0, 40, 40 }).isEmpty());

        auto nanOffset = squareIcon (20.0f);
        nanOffset.verticalOffset = nan;
        EXPECT_TRUE (paintedBounds (nanOffset, { 0, 0, 40, 40 }).isEmpty());

        // A zero-width box scales the icon to nothing.
        const auto zero = squareIcon (20.0f).getTransform ({ 0, 0, 0, 40 });
        // Both diagonal entries are 0, since the one scale factor from the narrower side applies
        // to x and y alike.
        EXPECT_EQ (zero.mat00, 0.0f);
        EXPECT_EQ (zero.mat11, 0.0f);
    }

    TEST (IconPainter, LinesWithoutAreaAreStrokedWhereTheyAre)
    {
        // A vertical line from (30, 10) to (30, 50): no width, so the test expects neither scaling
        // nor centring.
        IconPainter line;
        line.path.startNewSubPath (30.0f, 10.0f);
        line.path.lineTo (30.0f, 50.0f);
        line.stroked = true;
        line.strokeType = juce::PathStrokeType (2.0f);

        // No width to fit: the path is drawn untransformed, whatever the box.
        EXPECT_TRUE (line.getTransform ({ 0, 0, 10, 10 }).isIdentity());
        // A 2 wide stroke centred on x 30 covers columns 29 and 30 over the 40 rows from 10 to 50,
        // although the box is only 10 across.
        EXPECT_EQ (paintedBounds (line, { 0, 0, 10, 10 }), juce::Rectangle<int> (29, 10, 2, 40));

        // Filled, a line has no area and paints nothing.
        line.stroked = false;
        EXPECT_TRUE (paintedBounds (line, { 0, 0, 10, 10 }).isEmpty());
    }

    TEST (IconPainter, StrokedIconsUseTheirStroke)
    {
        // The square's outline runs from 5 to 25 in design units; in a 42 box it is centred at (42
        // - 20) / 2 = 11, so its edges sit at 11 and 31.
        auto icon = squareIcon (20.0f, true);
        icon.strokeType = juce::PathStrokeType (2.0f);
        // The stroke straddles the outline: 11..31 on each side, centre hollow.
        EXPECT_EQ (paintedBounds (icon, { 0, 0, 42, 42 }), juce::Rectangle<int> (10, 10, 22, 22));

        // Painted again without the threshold helper to read single pixels: (21, 21) lies inside
        // the hollow square, and (11, 21) on the left edge, which the stroke covers from 10 to 12.
        juce::Image image (juce::Image::ARGB, 60, 60, true);
        juce::Graphics g (image);
        g.setColour (juce::Colours::white);
        icon.paint (g, { 0, 0, 42, 42 });
        EXPECT_EQ (image.getPixelAt (21, 21).getAlpha(), 0);
        EXPECT_EQ (image.getPixelAt (11, 21).getAlpha(), 255);
    }
}
