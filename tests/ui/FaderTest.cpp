/*
 * Tests Fader geometry and drawing. getRangeBounds maps two values onto the inner track as a
 * rectangle, and getTrackArea follows the slider layout, so a text box is left out.
 * getInteractionState sorts the pointer state into idle, over the thumb, over the fader or
 * pressed. With the legacy theme, the fader paints its thumb, fill and track colours, and the
 * stepped kind fills one segment per whole interval. expectRect compares each edge on its own, so
 * a failure names the field that differs.
 */
#include "GuiTest.h"
#include "ui/theme_system/ThemeHoldingComponent.h"
#include "ui/Fader.h"
#include "ui/themes/legacy/DefaultTheme.h"

#include <gtest/gtest.h>

namespace orbo::ui
{
    namespace
    {
        void expectRect (juce::Rectangle<float> actual, juce::Rectangle<float> expected, const char* what)
        {
            EXPECT_FLOAT_EQ (actual.getX(), expected.getX()) << what;
            EXPECT_FLOAT_EQ (actual.getY(), expected.getY()) << what;
            EXPECT_FLOAT_EQ (actual.getWidth(), expected.getWidth()) << what;
            EXPECT_FLOAT_EQ (actual.getHeight(), expected.getHeight()) << what;
        }
    }

    TEST (Fader, RangeBoundsLieOnTheInnerTrack)
    {
        Fader vertical (FaderKind::Vertical);
        vertical.setRange (0.0, 1.0);
        vertical.setSize (40, 200);

        // On 40 × 200 the 12-unit thumb is centred at x = (40 − 12) / 2 = 14, and the inner track
        // runs from y 4 to 196. Travel is 196 − 4 − 12 = 180, so the minimum's thumb top is 4 +
        // 180 = 184.
        expectRect (vertical.getRangeBounds (0.0, 0.0), { 14, 184, 12, 12 }, "thumb of the minimum");
        expectRect (vertical.getRangeBounds (1.0, 1.0), { 14, 4, 12, 12 }, "thumb of the maximum");
        expectRect (vertical.getRangeBounds (0.0, 1.0), { 14, 4, 12, 192 }, "the whole inner track");
        // 0.25 puts the thumb top at 184 − 45 = 139, bottom 151, and 0.75 puts it at 184 − 135 =
        // 49, so the span is 49..151, height 102.
        expectRect (vertical.getRangeBounds (0.25, 0.75), { 14, 49, 12, 102 }, "a quarter to three quarters (travel 180)");
        // 61 is the bottom of the 0.75 thumb (49 + 12), where the empty rectangle is placed.
        expectRect (vertical.getRangeBounds (0.75, 0.25), { 14, 61, 12, 0 }, "reversed: empty");

        Fader horizontal (FaderKind::HorizontalCentred);
        horizontal.setRange (0.0, 1.0);
        horizontal.setSize (200, 10);
        expectRect (horizontal.getRangeBounds (0.0, 0.0), { 4, 4, 2, 2 }, "thickness 10, inner height 2, half 1");
        expectRect (horizontal.getRangeBounds (0.0, 1.0), { 4, 4, 192, 2 }, "horizontal inner track");

        Fader narrow (FaderKind::VerticalStepped);
        narrow.setRange (0.0, 1.0);
        narrow.setSize (6, 100);
        const auto thumb = narrow.getRangeBounds (0.5, 0.5);
        EXPECT_TRUE (thumb.isEmpty());
        // 0.5 of a 100-high fader is y 50.
        EXPECT_FLOAT_EQ (thumb.getY(), 50.0f) << "an empty thumb at the value's position";
    }

    TEST (Fader, TrackFollowsTheSliderLayoutWithATextBox)
    {
        Fader fader (FaderKind::Vertical);
        fader.setRange (0.0, 1.0);
        fader.setTextBoxStyle (juce::Slider::TextBoxBelow, true, 40, 20);
        fader.setSize (40, 200);

        const auto layoutBounds = fader.getLookAndFeel().getSliderLayout (fader).sliderBounds.toFloat();
        EXPECT_EQ (fader.getTrackArea(), layoutBounds);
        EXPECT_LT (fader.getRangeBounds (1.0, 1.0).getY(), layoutBounds.getY() + 5.0f);
        // The text box takes the bottom 20, from y 180.
        EXPECT_LT (fader.getRangeBounds (0.0, 0.0).getBottom(), 180.0f) << "the thumb stays above the text box";
    }

    TEST (Fader, InteractionStateTellsThumbFromTrackWithAFiveUnitMargin)
    {
        Fader fader (FaderKind::Vertical);
        fader.setRange (0.0, 1.0);
        fader.setSize (40, 200);
        fader.setValue (0.0);   // thumb (14, 184, 12, 12)

        struct Case { bool down, over, flag; juce::Point<int> pointer; int expected; };
        // When down, the flag picks pressedWithFlag over pressed. When over, the pointer counts as
        // on the thumb within 5 units of it. The thumb spans x 14..26, so x 11 is in and x 8 is
        // out. Its bottom is 196, so y 201 lies at the margin's edge and counts as the fader.
        const Case cases[] = {
            { false, false, false, { 20, 190 }, Fader::idle },
            { false, true, false, { 20, 190 }, Fader::overThumb },
            { false, true, false, { 11, 190 }, Fader::overThumb },     // 3 px left of the thumb
            { false, true, false, { 8, 190 }, Fader::overFader },      // 6 px left of it
            { false, true, false, { 20, 201 }, Fader::overFader },     // just below the 5 px margin
            { false, true, false, { 20, 100 }, Fader::overFader },
            { true, true, false, { 20, 100 }, Fader::pressed },
            { true, false, true, { 20, 190 }, Fader::pressedWithFlag },
        };

        for (const auto& c : cases)
        {
            // pressFlag is a field on the fader, so it is set before each row is classified.
            fader.pressFlag = c.flag;
            EXPECT_EQ (fader.getInteractionState (c.down, c.over, c.pointer), c.expected) << c.pointer.toString();
        }
    }

    TEST (Fader, LegacyStyleDrawsTrackFillAndThumbFromTheTheme)
    {
        theme_system::ThemeHoldingComponent panel;
        panel.setTheme (new themes::legacy::DefaultTheme());
        Fader fader (FaderKind::Vertical);
        panel.addAndMakeVisible (fader);
        panel.setSize (40, 200);
        fader.setRange (0.0, 1.0);
        fader.setBounds (0, 0, 40, 200);
        fader.setValue (0.5);

        // The desired size comes from the theme: 18 × 150 upright, with the sides swapped for
        // horizontal.
        EXPECT_EQ (fader.getDesiredSize(), juce::Rectangle<float> (0, 0, 18, 150));
        Fader horizontal (FaderKind::Horizontal);
        // Adding it as a hidden child is enough for it to read the panel's theme.
        panel.addChildComponent (horizontal);
        EXPECT_EQ (horizontal.getDesiredSize(), juce::Rectangle<float> (0, 0, 150, 18));

        const auto image = test::snapshot (panel);
        // Value 0.5 puts the thumb's centre near y 100.
        EXPECT_EQ (image.getPixelAt (20, 100), juce::Colour (0xffcb4b16)) << "thumb: accent";
        EXPECT_EQ (image.getPixelAt (20, 160), juce::Colour (0xfff6f0dd)) << "fill below the value";
        EXPECT_EQ (image.getPixelAt (20, 40), juce::Colour (0xffeee8d5)) << "track above the value";
        // x 5 lies outside the 20-wide track, which is centred at 10..30.
        EXPECT_EQ (image.getPixelAt (5, 100).getAlpha(), 0) << "nothing outside the 20-wide track";

        fader.setEnabled (false);
        EXPECT_EQ (test::pixelAt (panel, 20, 160), juce::Colour (0xff657b83)) << "disabled fill";
    }

    TEST (Fader, SteppedKindFillsOneSegmentPerWholeInterval)
    {
        theme_system::ThemeHoldingComponent panel;
        panel.setTheme (new themes::legacy::DefaultTheme());
        Fader fader (FaderKind::VerticalStepped);
        panel.addAndMakeVisible (fader);
        panel.setSize (40, 200);
        fader.setBounds (0, 0, 40, 200);
        fader.setRange (0.0, 4.0, 1.0);
        fader.setValue (2.0);   // travel 190..10 in four 45-unit steps: two filled, 190..100

        const auto image = test::snapshot (panel);
        const auto fill = juce::Colour (0xfff6f0dd);
        EXPECT_EQ (image.getPixelAt (20, 165), fill) << "first step";
        EXPECT_EQ (image.getPixelAt (20, 120), fill) << "second step";
        // 145 = 190 − 45 is the boundary between the first two steps, where a gap is left.
        EXPECT_NE (image.getPixelAt (20, 145), fill) << "gap between the steps";
        // 60 lies above the value's 100, in a step that is not filled.
        EXPECT_NE (image.getPixelAt (20, 60), fill) << "third step stays empty";
    }
}
