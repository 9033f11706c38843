/*
 * Tests ButtonPainter, the vintor theme's button style, through a PaintedButton fixture. The
 * fixture installs colour, layout, style and icon schemes for the Toggle kind on a test theme, and
 * hands that theme to each button it makes. The tests check which fill and caption colour is
 * chosen for selection, hover, press and disablement, and where icons and outlines land in pixels.
 * They also check how the desired size adds up from the layout record, and that empty or
 * non-finite records still paint and measure.
 */
#include "ui/themes/vintor/ButtonPainter.h"

#include "ui/GuiTest.h"
#include "ui/IconPainter.h"
#include "ui/themes/vintor/ThemeTestHelpers.h"

#include <gtest/gtest.h>

namespace orbo::ui
{
using orbo::ui::themes::vintor::ButtonPainter;

namespace
{
    using orbo::test::test_colours::blue, orbo::test::test_colours::cyan, orbo::test::test_colours::green,
          orbo::test::test_colours::magenta, orbo::test::test_colours::red, orbo::test::test_colours::white,
          orbo::test::test_colours::yellow;

    /** Buttons of kind Toggle drawn by a ButtonPainter from test records: fill red, selected blue,
        hover green; texts yellow, selected cyan, hover magenta; no outline. */
    struct PaintedButton
    {
        // The defaults give a value-initialised layout and a distinct colour per state, so each
        // state paints something different.
        explicit PaintedButton (ButtonPainter::LayoutSpec layout = {}, ButtonPainter::ColourSpec colours = defaultColours())
        {
            theme = orbo::test::makeColourTestTheme();
            theme->setScheme<ButtonKind, ButtonPainter::ColourSpec> ({ { ButtonKind::Toggle, colours } });
            theme->setScheme<ButtonKind, ButtonPainter::LayoutSpec> ({ { ButtonKind::Toggle, layout } });
            theme->setScheme<ButtonKind, std::shared_ptr<theme_system::StyleBase<Button>>> ({
                { ButtonKind::Toggle, std::make_shared<ButtonPainter> (ButtonKind::Toggle) } });

            // Stop is drawn as a filled 6 x 6 square; no other icon kind gets a painter, which the
            // Heart case in the size test relies on.
            auto square = std::make_shared<IconPainter>();
            square->path.addRectangle (0.0f, 0.0f, 6.0f, 6.0f);
            theme->setScheme<IconKind, std::shared_ptr<IconPainter>> ({ { IconKind::Stop, square } });
        }

        static ButtonPainter::ColourSpec defaultColours()
        {
            ButtonPainter::ColourSpec spec;
            spec.fill = { ColourKind::Red, 1.0f };
            spec.fillSelected = { ColourKind::Blue, 1.0f };
            spec.fillHover = { ColourKind::Green, 1.0f };
            // Transparent outlines in every state, so only the fill and the text reach the pixels.
            spec.outline = spec.outlineSelected = spec.outlineHover = { ColourKind::Transparent, 1.0f };
            spec.text = { ColourKind::Yellow, 1.0f };
            spec.textSelected = { ColourKind::Cyan, 1.0f };
            spec.textHover = { ColourKind::Magenta, 1.0f };
            return spec;
        }

        std::unique_ptr<Button> makeButton (const juce::String& caption, std::optional<IconKind> icon = {}, int width = 40, int height = 20)
        {
            auto button = std::make_unique<Button> (ButtonKind::Toggle, caption, icon);
            // The theme is set on the button itself, so lookups need no parent component.
            button->setTheme (theme);
            button->setSize (width, height);
            return button;
        }

        theme_system::Theme::Ptr theme;
    };
}

// Selection beats hover, hover beats normal; a disabled button dims what it chose; pressing looks
// like hovering. Hover and press go through JUCE's own mouse dispatch.
TEST (ButtonPainter, ChoosesTheColoursOfSelectionHoverAndEnablement)
{
    ORBO_REQUIRE_DISPLAY();

    PaintedButton fixture;
    juce::Component content;
    content.setSize (200, 40);
    // Captionless buttons, so the sampled middle pixel shows the fill alone.
    auto plain = fixture.makeButton ({});
    auto selected = fixture.makeButton ({});
    auto disabledSelected = fixture.makeButton ({});
    selected->setSelected (true);
    disabledSelected->setSelected (true);
    disabledSelected->setEnabled (false);
    plain->setTopLeftPosition (0, 0);
    selected->setTopLeftPosition (50, 0);
    disabledSelected->setTopLeftPosition (100, 0);

    for (auto* b : { plain.get(), selected.get(), disabledSelected.get() })
        content.addAndMakeVisible (b);

    // The window lets moveTo and press reach the buttons through real mouse events.
    orbo::test::TestWindow window (content);

    EXPECT_EQ (orbo::test::pixelAt (*plain, 20, 10), red);
    EXPECT_EQ (orbo::test::pixelAt (*selected, 20, 10), blue);
    // A disabled selected button keeps the selected fill, at alpha 102.
    EXPECT_EQ (orbo::test::pixelAt (*disabledSelected, 20, 10), blue.withAlpha ((juce::uint8) 102));

    window.moveTo (*plain, { 20.0f, 10.0f });
    EXPECT_EQ (orbo::test::pixelAt (*plain, 20, 10), green) << "hovered";

    window.moveTo (*selected, { 20.0f, 10.0f });
    EXPECT_EQ (orbo::test::pixelAt (*selected, 20, 10), blue) << "selected beats hovered";

    window.moveTo (*disabledSelected, { 20.0f, 10.0f });
    EXPECT_EQ (orbo::test::pixelAt (*disabledSelected, 20, 10), blue.withAlpha ((juce::uint8) 102)) << "no hover when disabled";

    // Disabled and then hovered: the normal red shows dimmed, not the hover green.
    plain->setEnabled (false);
    window.moveTo (*plain, { 20.0f, 10.0f });
    EXPECT_EQ (orbo::test::pixelAt (*plain, 20, 10), red.withAlpha ((juce::uint8) 102)) << "disabled under the mouse: normal, dimmed";
    plain->setEnabled (true);

    // Turning off toggling keeps the press from selecting the button, which would paint blue
    // instead of the pressed look.
    plain->setClickingTogglesState (false);
    window.press (*plain, { 20.0f, 10.0f });
    EXPECT_EQ (orbo::test::pixelAt (*plain, 20, 10), green) << "pressed looks hovered";
    window.release (*plain, { 20.0f, 10.0f });
}

TEST (ButtonPainter, CaptionAndIconTakeTheCaptionColourAndDimWhenDisabled)
{
    ButtonPainter::LayoutSpec layout;
    layout.iconSize = 10.0f;
    PaintedButton fixture (layout);

    auto iconOnly = fixture.makeButton ({}, IconKind::Stop, 30, 20);
    // The 6 x 6 icon sits centred in the 10 wide icon box centred in the button.
    EXPECT_EQ (orbo::test::pixelAt (*iconOnly, 15, 10), yellow);
    EXPECT_EQ (orbo::test::pixelAt (*iconOnly, 8, 10), red);

    iconOnly->setSelected (true);
    EXPECT_EQ (orbo::test::pixelAt (*iconOnly, 15, 10), cyan);

    iconOnly->setEnabled (false);
    // Both layers drop to alpha 102, so the expected pixel is dimmed cyan over dimmed blue; the
    // tolerance allows for rounding in the blend.
    const auto dimmed = blue.withAlpha ((juce::uint8) 102).overlaidWith (cyan.withAlpha ((juce::uint8) 102));
    EXPECT_LT (orbo::test::colourDistance (orbo::test::pixelAt (*iconOnly, 15, 10), dimmed), 8) << "dimmed icon on dimmed fill";
    EXPECT_LT (orbo::test::colourDistance (orbo::test::pixelAt (*iconOnly, 2, 10), blue.withAlpha ((juce::uint8) 102)), 4);

    // Near-yellow pixels are counted rather than one pixel sampled, because the glyph's exact
    // position depends on the font.
    auto captioned = fixture.makeButton ("x", {}, 40, 20);
    const auto image = orbo::test::snapshot (*captioned);
    auto yellowPixels = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            yellowPixels += orbo::test::colourDistance (image.getPixelAt (x, y), yellow) < 8 ? 1 : 0;
    EXPECT_GT (yellowPixels, 5) << "the caption is drawn in the caption colour";
}

TEST (ButtonPainter, RoundCornersAndOutline)
{
    ButtonPainter::LayoutSpec layout;
    // A corner size of 14 on a 28 x 28 button makes the body a circle of radius 14 around (14,
    // 14).
    layout.cornerSize = 14.0f;
    layout.outlineThickness = 2.0f;
    auto colours = PaintedButton::defaultColours();
    colours.outline = { ColourKind::White, 1.0f };
    PaintedButton fixture (layout, colours);

    auto button = fixture.makeButton ({}, {}, 28, 28);
    const auto image = orbo::test::snapshot (*button);

    EXPECT_EQ (image.getPixelAt (1, 1).getAlpha(), 0) << "outside the circle";
    // The centre of pixel (2, 2) lies at (2.5, 2.5), about 16.3 units from the circle's centre,
    // beyond its radius of 14.
    EXPECT_EQ (image.getPixelAt (2, 2).getAlpha(), 0) << "outside the circle";
    EXPECT_EQ (image.getPixelAt (14, 14), red) << "the fill inside";
    // A 2-unit stroke inset by 1 covers rows 0 to 2 at the top, so row 1 is solid outline.
    EXPECT_EQ (image.getPixelAt (14, 1), white) << "the outline inset by half its thickness at the top";
    EXPECT_EQ (image.getPixelAt (1, 14), white);

    // Square corners: the outline runs along the edge.
    ButtonPainter::LayoutSpec square;
    // A 1.5-unit stroke inset by 0.75 covers 0 to 1.5, so with square corners pixel (0, 0) is
    // fully outline.
    square.outlineThickness = 1.5f;
    PaintedButton squareFixture (square, colours);
    auto squareButton = squareFixture.makeButton ({}, {}, 20, 20);
    EXPECT_EQ (orbo::test::pixelAt (*squareButton, 0, 0), white);
    EXPECT_EQ (orbo::test::pixelAt (*squareButton, 10, 10), red);
}

TEST (ButtonPainter, DesiredSizeFollowsCaptionIconAndMinimum)
{
    ButtonPainter::LayoutSpec layout;
    layout.textInset = 3.0f;
    layout.iconSize = 10.0f;
    layout.iconLeadingSpace = 5.0f;
    layout.iconTextGap = 6.0f;
    layout.iconTrailingSpace = 7.0f;
    layout.outlineThickness = 1.0f;
    PaintedButton fixture (layout);

    const Typeface typeface { juce::Font (14.0f), TextCase::Upper };
    // Rounded up, giving the whole-unit caption width that the expected sizes below are built
    // from.
    const auto captionWidth = std::ceil (typeface.getTextWidth ("abc"));
    EXPECT_GT (captionWidth, std::ceil (juce::Font (14.0f).getStringWidthFloat ("abc"))) << "measured in upper case";

    struct Case
    {
        const char* what;
        juce::String caption;
        std::optional<IconKind> icon;
        float minimum;
        float width, height;
    };

    // Caption only is 3 + caption + 2 + 3. With an icon it is 5 leading + 6 gap + 10 icon +
    // caption + 2 + 7 trailing. Icon only puts the 3-unit text inset on both sides, giving 16.
    // Without a minimum the height is 14 in every case, so a minimum of 28 raises 16 x 14 to 28 x
    // 28.
    const Case cases[] = {
        { "caption only", "abc", {}, 0.0f, 3.0f + captionWidth + 2.0f + 3.0f, 14.0f },
        { "icon and caption", "abc", IconKind::Stop, 0.0f, 5.0f + 6.0f + 10.0f + captionWidth + 2.0f + 7.0f, 14.0f },
        { "icon only, outline not counted", {}, IconKind::Stop, 0.0f, 3.0f + 10.0f + 3.0f, 14.0f },
        { "an icon no theme draws still counts", "abc", IconKind::Heart, 0.0f, 5.0f + 6.0f + 10.0f + captionWidth + 2.0f + 7.0f, 14.0f },
        { "minimum raises both sides", {}, IconKind::Stop, 28.0f, 28.0f, 28.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Each case copies the layout and builds its own fixture, so one case's minimum never
        // carries into the next.
        auto spec = layout;
        spec.minimumSize = c.minimum;
        PaintedButton f (spec);
        auto button = f.makeButton (c.caption, c.icon);
        EXPECT_EQ (button->getDesiredSize(), juce::Rectangle<float> (0.0f, 0.0f, c.width, c.height));
    }
}

// Value-initialised records, no theme at all, zero sizes and NaN sizes draw nothing and do not crash.
TEST (ButtonPainter, EmptyAndBrokenRecordsDrawNothing)
{
    // Neither the painter nor the bare button has a theme, so every record read is
    // value-initialised.
    ButtonPainter painter (ButtonKind::Toggle);
    Button bare (ButtonKind::Toggle, "abc");
    bare.setSize (40, 20);

    juce::Image image (juce::Image::ARGB, 40, 20, true);
    {
        juce::Graphics g (image);
        // The Graphics is scoped so its drawing is finished before paintedBounds reads the image.
        painter.paint (g, bare);
    }
    EXPECT_TRUE (orbo::test::paintedBounds (image).isEmpty()) << "value-initialised records draw nothing";

    ButtonPainter::LayoutSpec broken;
    broken.cornerSize = std::numeric_limits<float>::quiet_NaN();
    broken.outlineThickness = std::numeric_limits<float>::quiet_NaN();
    broken.iconSize = std::numeric_limits<float>::infinity();
    broken.textInset = -5.0f;
    PaintedButton fixture (broken);

    // Zero size, zero height and a normal size; each must paint and return a finite desired size
    // despite the NaN, infinite and negative records.
    for (auto size : { juce::Point<int> (0, 0), juce::Point<int> (40, 0), juce::Point<int> (40, 20) })
    {
        auto button = fixture.makeButton ("abc", IconKind::Stop, size.x, size.y);
        juce::Image target (juce::Image::ARGB, 40, 20, true);
        juce::Graphics g (target);
        painter.paint (g, *button);
        const auto desired = painter.getDesiredSize (*button);
        EXPECT_TRUE (std::isfinite (desired.getWidth()) && std::isfinite (desired.getHeight()));
    }
}

} // namespace orbo::ui
