/*
 * Tests SliderPainter by rendering sliders and checking pixels. One test uses the LCD theme. The
 * others use a test theme whose slider records each test chooses, so every pixel's colour tells
 * which record painted it. Besides the bar, outline and fill, the tests check how the desired size
 * follows the slider style, how the value text is formed, and that painting copes with missing
 * records and empty sizes. Vertical bars use AnyStyleSlider so that the style a test sets stays in
 * place after setTheme.
 */
#include "ui/themes/vintor/SliderPainter.h"

#include "ui/GuiTest.h"
#include "ui/themes/vintor/ThemeTestHelpers.h"
#include "ui/themes/vintor/lcd/Theme.h"

#include <gtest/gtest.h>

namespace orbo::ui
{
using orbo::ui::themes::vintor::SliderPainter;
namespace lcd = orbo::ui::themes::vintor::lcd;

namespace
{
    // The colour the LCD test expects for the bar and the outline, and, at 0.7 alpha, for the
    // fill.
    const juce::Colour sage { 0xff9bb7a9 };

    /** A product slider that keeps whatever style it is given, so that the vertical look can be
        painted too (the toolkit slider turns itself horizontal on every look-and-feel change). */
    struct AnyStyleSlider : Slider
    {
        AnyStyleSlider() : Slider (SliderKind::Standard) {}
        // Overrides the handler without calling the base, so a style set with setSliderStyle
        // survives a theme change; only the cache is cleared.
        void lookAndFeelChanged() override { clearCache(); }
    };

    /** A theme whose slider records are given by the test: outline red, no fill, bar blue. */
    theme_system::Theme::Ptr makeSliderTheme (SliderPainter::LayoutSpec layout)
    {
        // Starts from the colour test theme, so each ColourKind named below resolves to a distinct
        // opaque colour.
        auto theme = orbo::test::makeColourTestTheme();
        // The caller passes the whole layout record. Its second value is the outline thickness, as
        // the outline test shows by varying it.
        theme->setScheme<SliderKind, SliderPainter::LayoutSpec> ({ { SliderKind::Standard, layout } });
        // Red outline, transparent fill and blue bar; the fourth entry is also transparent, so
        // nothing else adds colour.
        theme->setScheme<SliderKind, SliderPainter::ColourSpec> ({ { SliderKind::Standard,
            { { ColourKind::Red, 1.0f }, { ColourKind::Transparent, 1.0f }, { ColourKind::Blue, 1.0f }, { ColourKind::Transparent, 1.0f } } } });
        // Registers SliderPainter itself as the style for the Standard kind, so these sliders
        // paint through it.
        theme->setScheme<SliderKind, std::shared_ptr<theme_system::StyleBase<Slider>>> ({ { SliderKind::Standard, std::make_shared<SliderPainter> (SliderKind::Standard) } });
        theme->setScheme<SliderKind, Slider::LookAndFeelSpec> ({ { SliderKind::Standard, { 0 } } });
        return theme;
    }
}

// Under the LCD theme: a sage box at 0.7 with a 1 px sage outline, the bar solid sage from the left.
TEST (SliderPainter, LcdBarGrowsFromTheLeftEdgeToTheValue)
{
    Slider slider (SliderKind::Standard);
    slider.setTheme (new lcd::Theme());
    // With range 0 to 1 and a width of 100, the value 0.25 sits at x = 0.25 × 100 = 25.
    slider.setRange (0.0, 1.0);
    slider.setValue (0.25, juce::dontSendNotification);
    slider.setSize (100, 20);

    const auto image = orbo::test::snapshot (slider);
    // Row 3 lies below the 1 px outline on row 0, so these samples see the bar and the fill only.
    EXPECT_TRUE (orbo::test::coloursMatch (image.getPixelAt (2, 3), sage)) << "bar from x 0";
    EXPECT_TRUE (orbo::test::coloursMatch (image.getPixelAt (24, 3), sage)) << "to the value's position, 25";
    // The fill is sage at 0.7, so its alpha is 0.7 × 255 = 178.5. That rounds to 178 or 179, hence
    // the tolerance of 1.
    EXPECT_NEAR (image.getPixelAt (26, 3).getAlpha(), 179, 1) << "beyond it the 0.7 fill";
    // Row 0 is the outline, and at x 80 no bar covers it.
    EXPECT_TRUE (orbo::test::coloursMatch (image.getPixelAt (80, 0), sage)) << "the outline shows through the translucent fill";
    EXPECT_EQ (slider.getDesiredSize(), juce::Rectangle<float> (0.0f, 0.0f, 100.0f, 20.0f));

    slider.setValue (1.0, juce::dontSendNotification);
    // pixelAt renders again after the value change. At 1.0 the bar would end at x 100, and column
    // 98 is still inside it.
    EXPECT_TRUE (orbo::test::coloursMatch (orbo::test::pixelAt (slider, 98, 3), sage)) << "never beyond the width";
}

TEST (SliderPainter, VerticalBarGrowsFromTheBottom)
{
    AnyStyleSlider slider;
    slider.setTheme (makeSliderTheme ({ 0.0f, 0.0f, 20.0f, 100.0f }));
    slider.setSliderStyle (juce::Slider::LinearBarVertical);
    slider.setRange (0.0, 1.0);
    slider.setValue (0.25, juce::dontSendNotification);
    // At value 0.25 the bar is 25 px tall, measured up from the bottom, so it covers rows 75 to
    // 99.
    slider.setSize (20, 100);

    EXPECT_EQ (slider.getDesiredSize(), juce::Rectangle<float> (0.0f, 0.0f, 20.0f, 100.0f));
    const auto image = orbo::test::snapshot (slider);
    EXPECT_EQ (image.getPixelAt (10, 98), orbo::test::test_colours::blue);
    EXPECT_EQ (image.getPixelAt (10, 76), orbo::test::test_colours::blue);
    // Row 70 is above the bar, where only the transparent fill lies.
    EXPECT_EQ (image.getPixelAt (10, 70).getAlpha(), 0);

    slider.setSliderStyle (juce::Slider::Rotary);
    // Rotary gets the layout's 20 by 100 swapped to 100 by 20, and it paints no bar.
    EXPECT_EQ (slider.getDesiredSize(), juce::Rectangle<float> (0.0f, 0.0f, 100.0f, 20.0f));
    EXPECT_EQ (orbo::test::pixelAt (slider, 10, 98).getAlpha(), 0) << "a rotary slider gets no bar";
}

TEST (SliderPainter, OutlineIsDrawnOnlyWhenThickAndInWholePixels)
{
    struct Case
    {
        float thickness;
        bool edge, secondColumn;
    };

    // 1.5 draws one column and 0.5 draws none, so the thickness counts only in whole pixels; 2.0
    // reaches column 98. With value 0 there is no bar and the fill is transparent, so red can only
    // come from the outline.
    for (const auto& c : { Case { 1.5f, true, false }, Case { 0.0f, false, false }, Case { 2.0f, true, true }, Case { 0.5f, false, false } })
    {
        SCOPED_TRACE (c.thickness);
        AnyStyleSlider slider;
        slider.setTheme (makeSliderTheme ({ 0.0f, c.thickness, 20.0f, 100.0f }));
        slider.setRange (0.0, 1.0);
        slider.setValue (0.0, juce::dontSendNotification);
        slider.setSize (100, 20);
        const auto image = orbo::test::snapshot (slider);
        // Column 99 is the last one of the 100 px width.
        EXPECT_EQ (image.getPixelAt (99, 10) == orbo::test::test_colours::red, c.edge);
        EXPECT_EQ (image.getPixelAt (98, 10) == orbo::test::test_colours::red, c.secondColumn);
    }
}

TEST (SliderPainter, ValueTextIsTheTextFunctionOrTheShortNumber)
{
    Slider slider (SliderKind::Standard);
    slider.setRange (0.0, 1.0);

    // Up to six decimals with trailing zeros dropped: 1/3 gives "0.333333", and 1.0 gives "1".
    const std::pair<double, const char*> numbers[] = { { 0.25, "0.25" }, { 1.0, "1" }, { 0.0, "0" }, { 1.0 / 3.0, "0.333333" } };
    for (const auto& [value, text] : numbers)
    {
        slider.setValue (value, juce::dontSendNotification);
        EXPECT_EQ (SliderPainter::getValueText (slider), text);
    }

    // Once set, textFromValueFunction is used instead of the number: 0.25 × 100 = 25 gives "25%".
    slider.textFromValueFunction = [] (double v) { return juce::String (juce::roundToInt (v * 100)) + "%"; };
    slider.setValue (0.25, juce::dontSendNotification);
    EXPECT_EQ (SliderPainter::getValueText (slider), "25%");
}

TEST (SliderPainter, EmptySlidersAndMissingRecordsDoNotBreak)
{
    // With no default theme, the slider and the painter find no records at all.
    orbo::test::ScopedDefaultTheme noDefault (nullptr);
    Slider slider (SliderKind::Standard);
    SliderPainter painter (SliderKind::Standard);
    // Without a layout record, the desired size comes out empty.
    EXPECT_TRUE (painter.getDesiredSize (slider).isEmpty());

    // The sizes include zero width and zero height. The image stays 100 by 20, so only the
    // slider's size changes, and each paint must simply go through.
    for (auto size : { juce::Point<int> (0, 0), juce::Point<int> (0, 20), juce::Point<int> (100, 20) })
    {
        slider.setSize (size.x, size.y);
        juce::Image image (juce::Image::ARGB, 100, 20, true);
        juce::Graphics g (image);
        painter.paint (g, slider);
    }
}

} // namespace orbo::ui
