/*
 * Checks how ComboBoxPainter draws and sizes a ComboBox under the hardware, LCD and grid-square
 * themes by snapshotting a box held in a themed panel. ComboFixture builds the box with three
 * items and the second one selected. Its marks helper returns the bounds of every pixel that
 * differs from the face colour, so the tests can locate the text and the icon. The tests then
 * check face colours, where the text and the icon sit, desired sizes, disabled and
 * nothing-selected states, and that painting with no theme or no size still runs.
 */
#include "ui/themes/vintor/ComboBoxPainter.h"

#include "ui/GuiTest.h"
#include "ui/theme_system/ThemeHoldingComponent.h"
#include "ui/themes/vintor/ThemeTestHelpers.h"
#include "ui/themes/vintor/hardware/Theme.h"
#include "ui/themes/vintor/lcd/GridSquareTheme.h"
#include "ui/themes/vintor/lcd/Theme.h"

#include <gtest/gtest.h>

namespace orbo::ui
{
using orbo::ui::themes::vintor::ComboBoxPainter;
namespace vintor = orbo::ui::themes::vintor;

namespace
{
    /** A themed panel holding one combo box with three items, the second selected. */
    struct ComboFixture
    {
        // The panel always gets 200 x 60, while width and height set only the box's bounds, so
        // each test decides the face size alone.
        ComboFixture (theme_system::Theme::Ptr theme, int width, int height)
        {
            panel.setSize (200, 60);
            panel.setTheme (theme);
            box.addItem ("one", 1);
            box.addItem ("two", 2);
            box.addItem ("a much longer item", 3);
            // Selecting id 2 without a notification shows "two" and sends no change callback
            // during setup.
            box.setSelectedId (2, juce::dontSendNotification);
            box.setBounds (0, 0, width, height);
            panel.addAndMakeVisible (box);
        }

        /** The bounds of the pixels that differ from the face's fill colour. */
        juce::Rectangle<int> marks (juce::Rectangle<int> within = { 0, 0, 1000, 1000 })
        {
            // The box is snapshotted again on every call, so marks reflects any state changed
            // after construction.
            const auto image = orbo::test::snapshot (box);
            // The top-left pixel is taken as the face fill; this only works while no text or icon
            // reaches that corner.
            const auto fill = image.getPixelAt (0, 0);
            juce::Rectangle<int> bounds;
            for (int y = 0; y < image.getHeight(); ++y)
                for (int x = 0; x < image.getWidth(); ++x)
                    if (within.contains (x, y) && orbo::test::colourDistance (image.getPixelAt (x, y), fill) > 24)
                        bounds = bounds.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : bounds.getUnion ({ x, y, 1, 1 });
            // Empty when no pixel inside the window differs from the fill by more than 24. The
            // default window of 1000 x 1000 covers any box these tests build.
            return bounds;
        }

        theme_system::ThemeHoldingComponent panel;
        ComboBox box;
    };
}

TEST (ComboBoxPainter, HardwareFaceHasTheTextLeftAndTheIconBoxAtTheRightEnd)
{
    // A 120 x 24 box, so the 10 wide icon box spans x 110 to 120.
    ComboFixture fixture (new vintor::hardware::Theme(), 120, 24);
    const auto image = orbo::test::snapshot (fixture.box);

    EXPECT_EQ (image.getPixelAt (0, 0), juce::Colour (0xff425e60)) << "the hardware background";
    EXPECT_EQ (image.getPixelAt (119, 23), juce::Colour (0xff425e60));

    // The 12.5 x 6.25 chevron is scaled into the 10 wide icon box (110, 0, 10, 24).
    const auto icon = fixture.marks ({ 105, 0, 15, 24 });
    // One column of slack on the left allows for antialiasing at the scaled chevron's edge.
    EXPECT_GE (icon.getX(), 109);
    EXPECT_LE (icon.getRight(), 120);
    EXPECT_NEAR (icon.getCentreY(), 12, 1);

    const auto text = fixture.marks ({ 0, 0, 105, 24 });
    EXPECT_LE (text.getX(), 2) << "no leading space";
    EXPECT_NEAR (text.getCentreY(), 12, 2);
}

TEST (ComboBoxPainter, LcdFaceLaysOutTextAndIconInsideItsSpaces)
{
    // A 100 x 20 box: the text area (6, 0, 70, 20) and the icon box (84, 0, 10, 20) leave 30
    // pixels of spacing.
    ComboFixture fixture (new vintor::lcd::Theme(), 100, 20);
    const auto image = orbo::test::snapshot (fixture.box);
    EXPECT_EQ (image.getPixelAt (0, 0), juce::Colour (0xff9bb7a9)) << "sage face";

    const auto icon = fixture.marks ({ 80, 0, 20, 20 });
    EXPECT_GE (icon.getX(), 83) << "icon box (84, 0, 10, 20)";
    EXPECT_LE (icon.getRight(), 95);

    const auto text = fixture.marks ({ 0, 0, 80, 20 });
    EXPECT_GE (text.getX(), 6) << "text area (6, 0, 70, 20)";
    EXPECT_LE (text.getX(), 8);
    EXPECT_LE (text.getRight(), 76);

    // Too narrow for its spaces: both boxes have no width, so only the face is drawn.
    ComboFixture narrow (new vintor::lcd::Theme(), 10, 20);
    // With a width of 10 nothing but the face is drawn, so marks finds no differing pixel
    // anywhere.
    EXPECT_TRUE (narrow.marks().isEmpty());
}

TEST (ComboBoxPainter, GridSquareTakesItsColoursFromTheSurroundingTheme)
{
    // A track theme above the grid square decides Accent (the text) and ControlBackground (the face).
    theme_system::Theme::Ptr trackTheme = new theme_system::Theme ("track");
    // The accent is checked later by counting pixels near it, and the background by the face's
    // top-left pixel.
    trackTheme->setScheme<ColourKind, juce::Colour> ({ { ColourKind::Accent, juce::Colour (0xffb062ff) },
                                                       { ColourKind::ControlBackground, juce::Colour (0xff003a3e) } });

    theme_system::ThemeHoldingComponent track;
    track.setSize (200, 60);
    track.setTheme (trackTheme);

    // The box is moved out of the fixture's panel into track, so track's theme lies between the
    // box and the LCD theme.
    ComboFixture fixture (new vintor::lcd::Theme(), 40, 38);
    fixture.panel.addAndMakeVisible (track);
    track.addAndMakeVisible (fixture.box);
    fixture.box.setTheme (new vintor::lcd::GridSquareTheme());

    const auto image = orbo::test::snapshot (fixture.box);
    EXPECT_EQ (image.getPixelAt (0, 0), juce::Colour (0xff003a3e));

    const auto text = fixture.marks();
    ASSERT_FALSE (text.isEmpty());
    // A 40 wide box has its centre at x 20.
    EXPECT_NEAR (text.getCentreX(), 20, 2) << "centred, no icon although the box carries the caret";

    // Counts pixels within distance 12 of the track accent. More than 3 such pixels show that the
    // text uses that colour.
    auto purplePixels = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            purplePixels += orbo::test::colourDistance (image.getPixelAt (x, y), juce::Colour (0xffb062ff)) < 12 ? 1 : 0;
    EXPECT_GT (purplePixels, 3) << "the text in the track colour";
}

TEST (ComboBoxPainter, DesiredSizeCoversEveryTextAndTheSpaces)
{
    struct Case
    {
        const char* what;
        std::function<theme_system::Theme::Ptr()> makeTheme;
        float extraWidth, height;
    };

    // The extra width is what each face adds around the text. Hardware adds 10 for the icon box
    // and no leading space. LCD adds 30, as in the 100 wide case: 6 before a 70 wide text area
    // plus the space to the right of it. Grid square adds nothing.
    const Case cases[] = {
        { "hardware", [] { return theme_system::Theme::Ptr (new vintor::hardware::Theme()); }, 10.0f, 24.0f },
        { "LCD", [] { return theme_system::Theme::Ptr (new vintor::lcd::Theme()); }, 30.0f, 20.0f },
        { "grid square", [] { return theme_system::Theme::Ptr (new vintor::lcd::GridSquareTheme()); }, 0.0f, 38.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Makes the hardware theme the default for the length of one case, so the fixture's theme
        // is the only one that changes between cases.
        orbo::test::ScopedDefaultTheme defaultTheme (new vintor::hardware::Theme());
        ComboFixture fixture (c.makeTheme(), 50, 20);
        fixture.box.setTextWhenNothingSelected ("pick");

        const auto kinds = fixture.box.getSpec<ComboBoxKind, ComboBox::TypefaceSpec> (ComboBoxKind::Standard);
        const auto typeface = fixture.box.getSpec<TypefaceKind, Typeface> (kinds.textTypeface);
        // "a much longer item" is the widest text. It is measured in the typeface's text case and
        // rounded up, which is how the desired width is expected to be derived.
        const auto widest = std::ceil (typeface.font.getStringWidthFloat (typeface.applyTextCase ("a much longer item")));

        // "pick" is narrower than the widest item, so the nothing-selected text does not change
        // this width.
        EXPECT_EQ (fixture.box.getDesiredSize(), juce::Rectangle<float> (0.0f, 0.0f, widest + c.extraWidth, c.height));

        // A longer no-choices text widens it further.
        fixture.box.setTextWhenNoChoicesAvailable ("a text longer than every item here");
        EXPECT_GT (fixture.box.getDesiredSize().getWidth(), widest + c.extraWidth);
    }
}

TEST (ComboBoxPainter, StateChangesTextAndIconButNeverTheFace)
{
    ComboFixture fixture (new vintor::hardware::Theme(), 120, 24);
    fixture.box.setEnabled (false);
    const auto image = orbo::test::snapshot (fixture.box);
    EXPECT_EQ (image.getPixelAt (0, 0), juce::Colour (0xff425e60));

    // Disabled slate over dark teal: nothing darker than 0.4 slate laid over the face.
    const auto dimmed = juce::Colour (0xff425e60).overlaidWith (juce::Colour (0xff3b474e).withAlpha ((juce::uint8) 102));
    // Starts above any colour distance, so the first pixel always lowers it.
    auto closest = 1000;
    // Scans only the icon box columns from x 109 to 119.
    for (int x = 109; x < 120; ++x)
        for (int y = 0; y < 24; ++y)
            closest = juce::jmin (closest, orbo::test::colourDistance (image.getPixelAt (x, y), juce::Colour (0xff3b474e)));
    // Allows a slack of 4 against the dimmed colour.
    EXPECT_GE (closest, orbo::test::colourDistance (dimmed, juce::Colour (0xff3b474e)) - 4) << "the icon is dimmed";

    // Nothing selected: the nothing-selected text is shown instead.
    fixture.box.setEnabled (true);
    // Id 0 clears the selection.
    fixture.box.setSelectedId (0, juce::dontSendNotification);
    fixture.box.setTextWhenNothingSelected ({});
    // With an empty nothing-selected text, nothing is drawn left of the icon box.
    EXPECT_TRUE (fixture.marks ({ 0, 0, 105, 24 }).isEmpty());
    fixture.box.setTextWhenNothingSelected ("pick one");
    EXPECT_FALSE (fixture.marks ({ 0, 0, 105, 24 }).isEmpty());
}

TEST (ComboBoxPainter, WithoutThemeOrSizeItDrawsNothingHarmful)
{
    // Removes the default theme, so the unthemed box finds no specs at all.
    orbo::test::ScopedDefaultTheme noDefault (nullptr);
    ComboBox box;
    box.addItem ("one", 1);
    ComboBoxPainter painter (ComboBoxKind::Standard);

    // Covers a zero-sized box, a zero-height box and a normal size, each painted into a 30 x 20
    // image.
    for (auto size : { juce::Point<int> (0, 0), juce::Point<int> (30, 0), juce::Point<int> (30, 20) })
    {
        box.setSize (size.x, size.y);
        juce::Image image (juce::Image::ARGB, 30, 20, true);
        juce::Graphics g (image);
        painter.paint (g, box);
        // With no theme every size is zero, so the desired height is 0.
        EXPECT_EQ (painter.getDesiredSize (box).getHeight(), 0.0f);
    }
}

} // namespace orbo::ui
