// The committed background picture must be the one the generator draws for today's editor layout:
// the panels are transparent and the dials draw no knob body, so a stale picture leaves controls
// floating beside their knobs.

#include <gtest/gtest.h>
#include "MessageLoop.h"
#include "background-generator/BackgroundLayout.h"

#include <BackgroundImageData.h>

namespace background = orbo::vintor::background;

namespace
{
    juce::Image committedPicture()
    {
        // The picture is compiled into the binary, and converting it to RGB drops alpha so that
        // pixels compare by colour alone.
        return juce::ImageFileFormat::loadFrom (BackgroundImageData::background_png, (size_t) BackgroundImageData::background_pngSize)
            .convertedToFormat (juce::Image::RGB);
    }

    int largestChannelDifference (juce::Colour a, juce::Colour b)
    {
        // Gives the largest of the red, green and blue differences, from 0 to 255; alpha is not
        // compared.
        return juce::jmax (std::abs (a.getRed() - b.getRed()), std::abs (a.getGreen() - b.getGreen()),
                           std::abs (a.getBlue() - b.getBlue()));
    }
}

TEST (BackgroundPicture, EveryDialSitsOnAKnobAndTheLcdAreaIsTheLcdColour)
{
    const auto layout = background::collectLayoutOfNewEditor();
    // Runs the messages left pending by building the layout before the picture is checked.
    orbo::test::runPendingMessages();
    // The expected count is 4 × 7 + 4 × 2 + 2 = 38 knobs.
    ASSERT_EQ (layout.knobs.size(), 4u * 7u + 4u * 2u + 2u);
    ASSERT_EQ (layout.pads.size(), 4u);
    ASSERT_EQ (layout.switches.size(), 2u);

    const auto picture = committedPicture();
    ASSERT_EQ (picture.getWidth(), 2098);
    ASSERT_EQ (picture.getHeight(), 1440);

    for (const auto& knob : layout.knobs)
    {
        // Picture coordinates are twice the layout's, so a centre at (100.3, 50) reads the pixel
        // at (201, 100).
        const auto centre = (knob.centre * 2.0f).roundToInt();
        // A colour up to 2 levels off in any channel still counts as the knob's top colour.
        EXPECT_LE (largestChannelDifference (picture.getPixelAt (centre.x, centre.y), background::knobTopColour), 2)
            << "no knob under the dial at " << knob.centre.toString();
    }

    // The pixel at (90, 360) must lie in the LCD area and match its colour exactly.
    EXPECT_EQ (picture.getPixelAt (90, 360).getARGB(), background::lcdColour.getARGB());
}

TEST (BackgroundPicture, TheCommittedPictureIsTheGeneratorsOutput)
{
    const auto drawn = background::drawBackground (background::collectLayoutOfNewEditor());
    orbo::test::runPendingMessages();
    const auto committed = committedPicture();
    ASSERT_EQ (committed.getBounds(), drawn.getBounds());

    int differing = 0;
    // Only every third pixel of every third row is compared, which is about one pixel in nine.
    for (int y = 0; y < drawn.getHeight(); y += 3)
        for (int x = 0; x < drawn.getWidth(); x += 3)
            if (largestChannelDifference (drawn.getPixelAt (x, y), committed.getPixelAt (x, y)) > 2)
                ++differing;

    EXPECT_EQ (differing, 0) << "resources/background.png is stale: run vintor-background-generator resources/background.png";
}
