#include "ui/themes/vintor/DialPainter.h"

#include "ui/GuiTest.h"
#include "ui/themes/vintor/ThemeTestHelpers.h"
#include "ui/themes/vintor/hardware/Theme.h"

#include <gtest/gtest.h>

namespace orbo::ui
{
using orbo::ui::themes::vintor::DialPainter;
namespace hardware = orbo::ui::themes::vintor::hardware;

namespace
{
    const juce::Colour pointer { 0xfffffdf2 };
    const juce::Colour paletteAccent { 0xff9bb7a9 };

    /** A Medium dial over a range of 0 to 1 under a hardware theme; nothing else is drawn under
        it, so its snapshot holds only what the painter draws. */
    struct DialFixture
    {
        DialFixture (int width, int height, double value, double modulation = 0.0)
        {
            dial.setTheme (new hardware::Theme());
            dial.setRange (0.0, 1.0);
            dial.setValue (value, juce::dontSendNotification);
            dial.modulation.value = modulation;
            dial.setSize (width, height);
        }

        juce::Colour at (float x, float y) { return orbo::test::snapshot (dial).getPixelAt ((int) x, (int) y); }

        /** The pixel on the ring band (radius 18 of a 40 x 40 dial) at an angle in degrees
            clockwise from twelve o'clock. */
        juce::Colour onBand (float degrees)
        {
            const auto t = juce::degreesToRadians (degrees);
            return at (20.0f + 18.0f * std::sin (t), 20.0f - 18.0f * std::cos (t));
        }

        Dial dial { DialKind::Medium, DialPolarity::Unipolar, {} };
    };

    bool isAccent (juce::Colour c) { return orbo::test::colourDistance (c, paletteAccent) < 6; }
}

// A 60 x 40 Medium dial: band 4, knob radius 26 around (30, 20). At 5/6 of its range the hardware
// dial points to three o'clock: the pointer runs from radius 20 to 26, the marker from 26 to 30.
TEST (DialPainter, PointerAndMarkerGeometry)
{
    DialFixture fixture (60, 40, 5.0 / 6.0);

    for (auto x : { 51.0f, 53.0f, 55.0f })
    {
        EXPECT_EQ (fixture.at (x, 19), pointer) << x;
        EXPECT_EQ (fixture.at (x, 20), pointer) << x;
    }

    EXPECT_EQ (fixture.at (48, 20).getAlpha(), 0) << "inside radius 20: no knob body is drawn";
    EXPECT_EQ (fixture.at (53, 17).getAlpha(), 0) << "the pointer is 2 thick";

    EXPECT_TRUE (orbo::test::coloursMatch (fixture.at (58, 20), pointer.withAlpha ((juce::uint8) 0xbf))) << "marker";

    EXPECT_EQ (fixture.dial.getDesiredSize(), juce::Rectangle<float> (0.0f, 0.0f, 42.0f, 42.0f));
}

TEST (DialPainter, ValueArcSpansTheModulationOffset)
{
    // 0.5 points to twelve o'clock; 0.1 of the range is 27 degrees.
    struct Case
    {
        const char* what;
        double value, modulation;
        std::vector<float> accentAt, clearAt;
    };

    const Case cases[] = {
        { "no offset: an empty arc", 0.5, 0.0, {}, { -13.5f, 13.5f } },
        { "positive offset runs clockwise", 0.5, 0.1, { 13.5f }, { -13.5f, 40.0f } },
        { "negative offset runs back", 0.5, -0.1, { -13.5f }, { 13.5f, -40.0f } },
        { "past the maximum: ends at the end angle", 0.9, 0.5, { 115.0f, 125.0f }, { 145.0f, 160.0f } },
        { "below the minimum: ends at the start angle", 0.1, -0.5, { -115.0f, -125.0f }, { -145.0f, -160.0f } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        DialFixture fixture (40, 40, c.value, c.modulation);

        for (auto angle : c.accentAt)
            EXPECT_TRUE (isAccent (fixture.onBand (angle))) << angle;

        for (auto angle : c.clearAt)
            EXPECT_FALSE (isAccent (fixture.onBand (angle))) << angle;
    }

    // The marker sits at the modulated value, clamped: at the end angle (135 degrees).
    DialFixture beyond (40, 40, 0.9, 0.5);
    const auto t = juce::degreesToRadians (135.0f);
    const auto marker = beyond.at (20.0f + 19.0f * std::sin (t), 20.0f - 19.0f * std::cos (t));
    EXPECT_GT (marker.getAlpha(), 100);
    EXPECT_GT (marker.getBrightness(), 0.9f) << "the pointer colour, not the accent";
}

TEST (DialPainter, DisabledDialIsVeiledAndOnlyTheArcDims)
{
    DialFixture enabled (40, 40, 0.5, 0.1);
    DialFixture disabled (40, 40, 0.5, 0.1);
    disabled.dial.setEnabled (false);

    EXPECT_EQ (enabled.at (20, 30).getAlpha(), 0);
    const auto veil = disabled.at (20, 30);
    EXPECT_EQ (veil.getAlpha(), 0x33) << "white veil over the empty middle";
    EXPECT_EQ (veil.withAlpha ((juce::uint8) 255), juce::Colours::white);
    EXPECT_EQ (disabled.at (1, 1).getAlpha(), 0) << "the veil is an ellipse";

    const auto dimmedArc = paletteAccent.withAlpha ((juce::uint8) 102).overlaidWith (juce::Colours::white.withAlpha ((juce::uint8) 0x33));
    EXPECT_LT (orbo::test::colourDistance (disabled.onBand (13.5f), dimmedArc), 8);

    // The pointer (at twelve o'clock, radius 10 to 16) keeps its colour under the veil.
    const auto veiledPointer = pointer.overlaidWith (juce::Colours::white.withAlpha ((juce::uint8) 0x33));
    EXPECT_LT (orbo::test::colourDistance (disabled.at (20, 7), veiledPointer), 6);
}

// The inner proportion of the arc divides by the width: empty, zero-sized and NaN cases draw
// nothing and must not crash.
TEST (DialPainter, EmptyDialsAndMissingRecordsDrawNothing)
{
    for (auto size : { juce::Point<int> (0, 40), juce::Point<int> (40, 0), juce::Point<int> (0, 0) })
    {
        DialFixture fixture (size.x, size.y, 0.5, 0.2);
        juce::Image image (juce::Image::ARGB, 40, 40, true);
        juce::Graphics g (image);
        DialPainter (DialKind::Medium).paint (g, fixture.dial);
        EXPECT_TRUE (orbo::test::paintedBounds (image).isEmpty());
    }

    DialFixture nan (40, 40, 0.5, std::numeric_limits<double>::quiet_NaN());
    orbo::test::snapshot (nan.dial);

    // No theme anywhere: zero records, nothing but (invisible) zero-width lines.
    orbo::test::ScopedDefaultTheme noDefault (nullptr);
    Dial bare (DialKind::Medium, DialPolarity::Unipolar, {});
    bare.setSize (40, 40);
    juce::Image image (juce::Image::ARGB, 40, 40, true);
    juce::Graphics g (image);
    DialPainter painter (DialKind::Medium);
    painter.paint (g, bare);
    EXPECT_TRUE (orbo::test::paintedBounds (image).isEmpty());
    EXPECT_TRUE (painter.getDesiredSize (bare).isEmpty());
}

TEST (DialPainter, DesiredSizesPerKind)
{
    const std::pair<DialKind, float> sizes[] = { { DialKind::Medium, 42.0f }, { DialKind::Small, 30.0f }, { DialKind::Large, 76.0f } };

    for (const auto& [kind, size] : sizes)
    {
        Dial dial (kind, DialPolarity::Unipolar, {});
        dial.setTheme (new hardware::Theme());
        EXPECT_EQ (dial.getDesiredSize(), juce::Rectangle<float> (0.0f, 0.0f, size, size));
    }
}

} // namespace orbo::ui
