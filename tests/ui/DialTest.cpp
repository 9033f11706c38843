/*
 * Tests Dial and DialWithLabel, mostly by rendering them on a panel that holds the legacy default
 * theme and reading pixels back. onArc turns a proportion of the rotary range and a radius into a
 * pixel, using the 1.2π..2.8π range the default theme gives. nearer compares a pixel with two
 * expected colours, so anti-aliased edges do not break the checks. Other tests cover how a dial
 * picks its rotary range from whichever themed ancestor it sits under, the modulation glide, and
 * the label's layout, markers, hover swap and typed input.
 */
#include "GuiTest.h"
#include "ui/DialWithLabel.h"
#include "ui/themes/legacy/DefaultTheme.h"
#include "ui/theme_system/DefaultThemeSingleton.h"
#include "ui/theme_system/ThemeHoldingComponent.h"

#include <gtest/gtest.h>

namespace orbo::ui
{
    namespace
    {
        struct Panel : theme_system::ThemeHoldingComponent
        {
            Panel() { setTheme (new themes::legacy::DefaultTheme()); }
        };

        // Angles run clockwise from twelve o'clock, as the sin/cos in onArc shows, and the range
        // spans 1.6π. Proportion 0.5 gives 2π, straight up from the centre.
        constexpr float startAngle = 1.2f * juce::MathConstants<float>::pi;
        constexpr float endAngle = 2.8f * juce::MathConstants<float>::pi;

        /** The point at `radius` from the centre of a square of `size` at the dial angle of `proportion`. */
        juce::Point<int> onArc (float size, float proportion, float radius, juce::Point<float> origin = {})
        {
            const auto angle = startAngle + (endAngle - startAngle) * proportion;
            return (origin + juce::Point<float> (size / 2.0f + radius * std::sin (angle), size / 2.0f - radius * std::cos (angle))).toInt();
        }

        /** A legacy Medium dial (42 x 42, arcs 2 thick, knob inset 5) on a themed panel. */
        struct DialOnPanel
        {
            // The range -1..1 puts value 0 at proportion 0.5, the bipolar origin, and value -1 at
            // proportion 0.
            explicit DialOnPanel (DialPolarity polarity = DialPolarity::Unipolar)
                : dial (DialKind::Medium, polarity, {})
            {
                panel.addAndMakeVisible (dial);
                panel.setSize (42, 42);
                dial.setBounds (0, 0, 42, 42);
                dial.setRange (-1.0, 1.0);
            }

            juce::Colour at (juce::Point<int> p) { return test::pixelAt (panel, p.x, p.y); }

            Panel panel;
            Dial dial;
        };

        // Expected legacy colours: accent for the value arc, subtle for the track and knob, and
        // foreground for the pointer, as the checks below use them.
        const juce::Colour accent (0xffcb4b16), subtle (0xfff6f0dd), foreground (0xff657b83);

        /** Whether `c` is nearer to `a` than to `b`, channels and alpha counted. */
        bool nearer (juce::Colour c, juce::Colour a, juce::Colour b)
        {
            // Distance is the sum of the absolute differences of the four channels. A pixel on an
            // arc edge blends two colours, so the tests only ask which one it is closer to, and a
            // tie counts as not nearer.
            const auto distance = [] (juce::Colour x, juce::Colour y)
            {
                return std::abs (x.getRed() - y.getRed()) + std::abs (x.getGreen() - y.getGreen())
                     + std::abs (x.getBlue() - y.getBlue()) + std::abs (x.getAlpha() - y.getAlpha());
            };
            return distance (c, a) < distance (c, b);
        }
    }

    TEST (Dial, TakesItsRotaryRangeFromTheThemeAndKeepsItsValueText)
    {
        Panel panel;
        Dial dial (DialKind::Small, DialPolarity::Unipolar, "tip");
        panel.addAndMakeVisible (dial);
        EXPECT_FLOAT_EQ (dial.getRotaryParameters().startAngleRadians, startAngle) << "picked up when added under the theme";
        EXPECT_FLOAT_EQ (dial.getRotaryParameters().endAngleRadians, endAngle);
        EXPECT_EQ (dial.getTooltip(), "tip");
        // This theme gives a Small dial 28 × 28.
        EXPECT_EQ (dial.getDesiredSize(), juce::Rectangle<float> (0, 0, 28, 28));

        dial.setRange (0.0, 200.0, 1.0);
        dial.textFromValueFunction = [] (double v) { return juce::String (v) + " BPM"; };
        dial.setValue (120.0, juce::sendNotificationSync);
        EXPECT_EQ (dial.valueText.toString(), "120 BPM");

        Dial large (DialKind::Large, DialPolarity::Unipolar, {});
        panel.addAndMakeVisible (large);
        EXPECT_EQ (large.getDesiredSize(), juce::Rectangle<float>()) << "the default theme has no large dial";
        large.setBounds (0, 0, 40, 40);
        // Having no spec for Large, the dial paints nothing even when it has bounds.
        EXPECT_TRUE (test::paintedBounds (test::snapshot (large)).isEmpty());
    }

    TEST (Dial, TakesTheRotaryRangeOfEachPanelItIsMovedUnder)
    {
        const auto rangeTheme = [] (float start)
        {
            theme_system::Theme::Ptr theme = new theme_system::Theme();
            theme->setScheme<DialKind, juce::Slider::RotaryParameters> ({ { DialKind::Small, { start, start + 3.0f, true } } });
            return theme;
        };

        // The dial is built under the process-wide default theme, as the editor's dials are.
        auto& defaultTheme = theme_system::DefaultThemeSingleton::getInstance()->theme;
        // Saved so the last line can put the process-wide default back for later tests.
        const auto previousDefault = defaultTheme;
        defaultTheme = rangeTheme (0.5f);

        theme_system::ThemeHoldingComponent first, second, third;
        theme_system::ThemeHoldingComponent plain; // has no range of its own
        Dial dial (DialKind::Small, DialPolarity::Unipolar, {});
        const auto shownStartAngle = [&dial] { return dial.getRotaryParameters().startAngleRadians; };
        EXPECT_FLOAT_EQ (shownStartAngle(), 0.5f);

        first.setTheme (rangeTheme (1.0f));
        first.addAndMakeVisible (dial);
        EXPECT_FLOAT_EQ (shownStartAngle(), 1.0f) << "added under a panel";

        second.setTheme (rangeTheme (2.0f));
        first.setTheme (rangeTheme (1.5f)); // the dial reads its look again where it is
        EXPECT_FLOAT_EQ (shownStartAngle(), 1.5f);
        second.addAndMakeVisible (dial);
        EXPECT_FLOAT_EQ (shownStartAngle(), 2.0f) << "moved to another panel";

        plain.addAndMakeVisible (dial);
        // plain has no DialKind scheme of its own, so the dial's lookup goes through plain up to
        // first.
        first.addAndMakeVisible (plain);
        EXPECT_FLOAT_EQ (shownStartAngle(), 1.5f) << "found through a parent without a range";
        third.setTheme (rangeTheme (3.0f));
        third.addAndMakeVisible (plain);
        EXPECT_FLOAT_EQ (shownStartAngle(), 3.0f) << "its parent moved under another panel";
        // rangeTheme sets the end to start + 3, so 3 + 3 = 6.
        EXPECT_FLOAT_EQ (dial.getRotaryParameters().endAngleRadians, 6.0f);

        defaultTheme = previousDefault;
    }

    TEST (Dial, ValueArcRunsFromTheOriginToValuePlusModulation)
    {
        struct Case { DialPolarity polarity; double value, modulation; float arcFrom, arcTo; };
        // arcFrom and arcTo are proportions of the rotary range. The origin is the minimum (0) for
        // unipolar and the middle (0.5) for bipolar, so bipolar 0.5 runs from 0.5 to 0.75.
        const Case cases[] = {
            { DialPolarity::Unipolar, 0.0, 0.0, 0.0f, 0.5f },
            { DialPolarity::Bipolar, 0.5, 0.0, 0.5f, 0.75f },
            { DialPolarity::Bipolar, -0.5, 0.0, 0.25f, 0.5f },
            { DialPolarity::Unipolar, 0.5, 2.0, 0.0f, 1.0f },     // beyond the maximum: up to the end angle
            { DialPolarity::Bipolar, 0.0, -3.0, 0.0f, 0.5f },     // below the minimum: down to the start
        };

        for (const auto& c : cases)
        {
            DialOnPanel d (c.polarity);
            d.dial.setValue (c.value);
            d.dial.modulation.value = c.modulation;

            // Samples every 0.1 of the range from 0.05. Points within 0.02 of an arc end are in
            // neither set, so anti-aliasing there is not tested.
            for (float p = 0.05f; p < 0.96f; p += 0.1f)
            {
                const auto inArc = p > c.arcFrom + 0.02f && p < c.arcTo - 0.02f;
                const auto outOfArc = p < c.arcFrom - 0.02f || p > c.arcTo + 0.02f;
                // A radius of 20 lies on the arcs of the 42-unit dial.
                const auto colour = d.at (onArc (42.0f, p, 20.0f));
                if (inArc)
                {
                    EXPECT_TRUE (nearer (colour, accent, subtle)) << c.value << " + " << c.modulation << " at " << p;
                }
                else if (outOfArc)
                {
                    EXPECT_TRUE (nearer (colour, subtle, accent)) << c.value << " + " << c.modulation << " at " << p;
                }
            }
        }
    }

    TEST (Dial, PointerShowsTheValueAloneAndADisabledDialDropsItsArcs)
    {
        DialOnPanel d;
        // Value 1 is the maximum, proportion 1. Adding the modulation of -2 gives -1, the minimum.
        d.dial.setValue (1.0);
        d.dial.modulation.value = -2.0;

        // Knob: 32 wide from 5; the pointer runs from 8 to 16 units off the centre.
        EXPECT_TRUE (nearer (d.at (onArc (42.0f, 1.0f, 12.0f)), foreground, subtle)) << "pointer at the value, ignoring modulation";
        EXPECT_EQ (d.at (onArc (42.0f, 1.0f, 5.0f)), subtle) << "the pointer starts a quarter of the knob out";
        // The arc runs from value + modulation = -1 up to the minimum, so the track colour shows
        // at the midpoint.
        EXPECT_TRUE (nearer (d.at (onArc (42.0f, 0.5f, 20.0f)), subtle, accent)) << "modulation pulls the arc down to the minimum";

        d.panel.setEnabled (false);
        // Disabling the panel disables the dial under it.
        EXPECT_EQ (d.at (onArc (42.0f, 0.5f, 20.0f)).getAlpha(), 0) << "no arcs";
        // 255 × 0.4 = 102, the same factor as the Disabled rows of the colour test.
        EXPECT_EQ (d.at ({ 21, 30 }).getAlpha(), 102) << "knob dimmed to 0.4";

        d.dial.setBounds (0, 0, 0, 0);
        d.panel.setEnabled (true);
        EXPECT_TRUE (test::paintedBounds (test::snapshot (d.panel)).isEmpty()) << "no size, no drawing";
    }

    TEST (Dial, ModulationOffsetGlidesAndIgnoresNonFiniteTargets)
    {
        Dial dial (DialKind::Medium, DialPolarity::Unipolar, {});
        dial.setModulationOffset (0.25);
        EXPECT_EQ (dial.modulation.getTarget(), 0.25);
        // A new target starts the glide timer, and the value then moves on the message loop.
        EXPECT_TRUE (dial.modulation.isTimerRunning());

        dial.setModulationOffset (std::numeric_limits<double>::quiet_NaN());
        dial.setModulationOffset (std::numeric_limits<double>::infinity());
        // NaN and infinity leave the target at the last finite value, 0.25.
        EXPECT_EQ (dial.modulation.getTarget(), 0.25);

        ASSERT_TRUE (test::runMessageLoopUntil ([&] { return dial.modulation.isFinished(); }));
        // Once the glide has finished, the value equals the target exactly.
        EXPECT_EQ (dial.modulation.value, 0.25);
    }

    TEST (DialWithLabel, DesiredSizeStacksDialMarginsAndLabel)
    {
        Panel panel;
        DialWithLabel medium (DialKind::Medium, DialPolarity::Unipolar, DialWithLabel::LabelMode::ShowNameValueOnHover, "Decay", {});
        panel.addAndMakeVisible (medium);

        medium.dial.setRange (0.0, 100.0, 1.0);
        medium.dial.setValue (50.0);
        const auto size = medium.getDesiredSize();
        // Per the layout check below, this is 12 above the dial, the 42 dial, a 6 gap, and a label
        // 14 + 8 high, 82 in all.
        EXPECT_EQ (size.getHeight(), 42.0f + 12.0f + 14.0f + 8.0f + 6.0f);
        // With values up to 100 the text is narrower than the dial, so the dial's 42 sets the
        // width.
        EXPECT_EQ (size.getWidth(), 42.0f);

        medium.dial.setRange (0.0, 1.0e9, 1.0);
        const auto body = panel.getSpec<TypefaceKind, Typeface> (TypefaceKind::Body);
        // A range ending at 1e9 makes that end's text wider than the dial, so the width follows
        // the text.
        EXPECT_EQ (medium.getDesiredSize().getWidth(), std::ceil (body.font.getStringWidthFloat ("1000000000")))
            << "as wide as the text of the range's end";

        // The slider keeps the value within its range, so the widest text stays that of 1e9.
        medium.dial.setValue (123456789012.0);
        EXPECT_EQ (medium.getMaximumLabelWidth(), std::ceil (body.font.getStringWidthFloat ("1000000000")))
            << "the value label follows the dial at once";

        medium.setBounds (0, 0, 80, 82);
        // The dial is centred across the 80 width: (80 − 42) / 2 = 19.
        EXPECT_EQ (medium.dial.getBounds(), juce::Rectangle<int> (19, 12, 42, 42));
        EXPECT_EQ (medium.nameLabel.getBounds().getY(), 12 + 42 + 6);
        EXPECT_EQ (medium.nameLabel.getHeight(), 14 + 8);
        // The name and value labels share one slot, and the hover test shows only one of them
        // visible at a time.
        EXPECT_EQ (medium.valueLabel.getBounds(), medium.nameLabel.getBounds());
    }

    TEST (DialWithLabel, MarkersSitOnARingOutsideTheKnob)
    {
        struct Case { DialPolarity polarity; float circleProportion; bool tickAtMinimum; };
        // Unipolar puts the circle at the minimum and has no tick there. Bipolar puts the circle
        // at 0, proportion 0.5, and adds a tick at the minimum.
        for (const auto& c : { Case { DialPolarity::Unipolar, 0.0f, false }, Case { DialPolarity::Bipolar, 0.5f, true } })
        {
            Panel panel;
            DialWithLabel d (DialKind::Medium, c.polarity, DialWithLabel::LabelMode::ShowName, "x", {});
            d.dial.setRange (-1.0, 1.0);
            panel.addAndMakeVisible (d);
            panel.setSize (100, 100);
            d.setBounds (0, 0, 100, 100);
            const auto dialBounds = d.dial.getBounds().toFloat();
            const auto image = test::snapshot (d);
            const auto markerAt = [&] (float proportion, float radius)
            {
                // Offsets by the dial's position, because the image covers the whole 100 × 100
                // component.
                const auto p = onArc (42.0f, proportion, radius, dialBounds.getPosition());
                return image.getPixelAt (p.x, p.y).getAlpha() > 0;
            };

            // Ring radius R = (42 + 2 x (4 + 3)) / 2 = 28; ticks from 25 to 28.
            EXPECT_TRUE (markerAt (1.0f, 26.5f)) << "tick at the maximum";
            // 31 is past the tick's outer end at 28.
            EXPECT_FALSE (markerAt (1.0f, 31.0f));
            if (c.tickAtMinimum)
            {
                EXPECT_TRUE (markerAt (0.0f, 26.5f)) << "tick at the minimum";
            }
            EXPECT_FALSE (markerAt (0.25f, 26.5f)) << "nothing between the markers";
            EXPECT_FALSE (markerAt (0.75f, 26.5f));

            // The circle lies next to the ring point of the minimum (unipolar) or of 0 (bipolar).
            const auto ringPoint = onArc (42.0f, c.circleProportion, 28.0f, dialBounds.getPosition());
            // A 12 × 12 square around the ring point must hold some painting.
            const auto circle = test::paintedBounds (image.getClippedImage ({ ringPoint.x - 6, ringPoint.y - 6, 12, 12 }));
            EXPECT_FALSE (circle.isEmpty()) << (int) c.polarity;
        }
    }

    TEST (DialWithLabel, ShowsNameOrValueByModeAndHover)
    {
        ORBO_REQUIRE_DISPLAY();

        Panel panel;
        DialWithLabel hover (DialKind::Medium, DialPolarity::Unipolar, DialWithLabel::LabelMode::ShowNameValueOnHover, "Decay", {});
        DialWithLabel value (DialKind::Medium, DialPolarity::Unipolar, DialWithLabel::LabelMode::ShowValue, "BPM", {});
        panel.addAndMakeVisible (hover);
        panel.addAndMakeVisible (value);
        panel.setSize (200, 100);
        hover.setBounds (0, 0, 80, 90);
        value.setBounds (100, 0, 80, 90);

        // Before the mouse arrives, hover mode shows the name.
        EXPECT_TRUE (hover.nameLabel.isVisible());
        EXPECT_FALSE (hover.valueLabel.isVisible());
        EXPECT_TRUE (value.valueLabel.isVisible());
        EXPECT_EQ (hover.dial.getName(), "Decay");

        test::TestWindow window (panel);
        window.moveTo (hover.dial, { 21.0f, 21.0f });
        EXPECT_TRUE (hover.valueLabel.isVisible());
        EXPECT_FALSE (hover.nameLabel.isVisible());
        // Moving to an empty spot of the panel swaps the name back.
        window.moveTo (panel, { 150.0f, 95.0f });
        EXPECT_TRUE (hover.nameLabel.isVisible());

        window.moveTo (value.dial, { 21.0f, 21.0f });
        EXPECT_TRUE (value.valueLabel.isVisible()) << "ShowValue ignores the mouse";
        EXPECT_FALSE (value.nameLabel.isVisible());

        panel.setEnabled (false);
        window.moveTo (hover.dial, { 21.0f, 21.0f });
        EXPECT_TRUE (hover.nameLabel.isVisible()) << "no swap on a disabled panel";
    }

    TEST (DialWithLabel, ATypedValueSetsTheDialOnTheNextLoopTurn)
    {
        ORBO_REQUIRE_DISPLAY();

        Panel panel;
        DialWithLabel tempo (DialKind::Large, DialPolarity::Unipolar, DialWithLabel::LabelMode::ShowValue, "BPM", {});
        tempo.dial.setRange (30.0, 300.0, 0.1);
        tempo.dial.setValue (100.0);
        tempo.valueLabel.editable = true;
        tempo.valueLabel.maxLength = 6;
        tempo.valueLabel.allowedCharacters = "0123456789.";
        // Called after the edit settings change and before the label is clicked.
        tempo.valueLabel.updateMouseBehaviour();
        panel.addAndMakeVisible (tempo);
        panel.setSize (100, 60);
        tempo.setBounds (0, 0, 100, 60);
        // Runs pending messages first, because the label's text is set through the message loop.
        test::runPendingMessages();
        EXPECT_EQ (tempo.valueLabel.getText(), "100.0");

        test::TestWindow window (panel);
        window.click (tempo.valueLabel, { 10.0f, 5.0f });
        test::runPendingMessages();
        ASSERT_NE (tempo.valueLabel.getEditor(), nullptr);
        window.typeText ("120");
        window.pressKey (juce::KeyPress (juce::KeyPress::returnKey));
        // Return has committed the text, but the dial still holds 100: the new value is posted,
        // not set inline.
        EXPECT_EQ (tempo.dial.getValue(), 100.0);

        test::runPendingMessages();
        EXPECT_EQ (tempo.dial.getValue(), 120.0);
        // Shows "120.0" rather than the typed "120", the dial's text with the one decimal of its
        // 0.1 interval.
        EXPECT_EQ (tempo.valueLabel.getText(), "120.0") << "the dial's own text of the value";
    }

    TEST (Dial, AltClickReturnsToZeroBeforeAnyParameterIsAttached)
    {
        ORBO_REQUIRE_DISPLAY();

        Panel panel;
        Dial dial (DialKind::Medium, DialPolarity::Bipolar, {});
        panel.addAndMakeVisible (dial);
        panel.setSize (42, 42);
        dial.setBounds (0, 0, 42, 42);
        dial.setRange (-1.0, 1.0);
        dial.setValue (0.7);

        test::TestWindow window (panel);
        // Alt-click at the centre, with no attachment; the value only reaches 0 once pending
        // messages have run.
        window.click (dial, { 21.0f, 21.0f }, test::TestWindow::left, juce::ModifierKeys::altModifier);
        test::runPendingMessages();
        EXPECT_EQ (dial.getValue(), 0.0);
    }
}
