/*
 * Tests for ComboBox acting as its own look-and-feel. The face comes from a themed style. Popup
 * items, separators, the popup background and section headers are drawn by the box's LookAndFeel
 * methods, from the theme's colour, size, typeface, layout and popup colour schemes. comboTheme
 * builds a theme with every scheme the box reads. drawItem renders a single item into a
 * transparent image, so tests inspect exact pixels and painted bounds. The fixture deletes the
 * default theme singleton around each test. The last test opens a real popup and checks its size
 * against the ideal item size plus the border.
 */
#include "GuiTest.h"
#include "ui/ComboBox.h"
#include "ui/DeriveColour.h"
#include "ui/SizeKind.h"
#include "ui/Typeface.h"
#include "ui/theme_system/DefaultThemeSingleton.h"
#include "ui/theme_system/EmptyStyle.h"

#include <gtest/gtest.h>

namespace orbo::ui
{
    namespace
    {
        using theme_system::StyleBase;
        using theme_system::Theme;

        // Six distinct colours, so each sampled pixel shows which scheme entry the drawing took.
        const juce::Colour itemBackground (0xff203040), tickedBackground (0xffd0a020), itemText (0xffe0e0e0),
                           tickedText (0xff101010), separatorFill (0xff406080), popupBackground (0xff5a5a5a);

        // Fills red whatever the state and notes the icon the box reports. It wants 30 units of
        // width per item, so two items give 60 by 24.
        struct FaceStyle : StyleBase<ComboBox>
        {
            void paint (juce::Graphics& g, ComboBox& box) override
            {
                g.fillAll (juce::Colours::red);
                lastIcon = box.getIconKind();
            }
            juce::Rectangle<float> getDesiredSize (ComboBox& box) override { return { 0, 0, 30.0f * (float) box.getNumItems(), 24 }; }
            IconKind lastIcon = IconKind::None;
        };

        // The border comes first; insets default to zero, so layout (2.0f) means a 2-unit border
        // and no insets.
        ComboBox::PopupLayoutSpec layout (float border, float horizontal = 0.0f, float vertical = 0.0f)
        {
            ComboBox::PopupLayoutSpec spec;
            spec.borderSize = border;
            spec.horizontalInset = horizontal;
            spec.verticalInset = vertical;
            return spec;
        }

        // Only the height and the text case matter to these tests; the case defaults to AsIs.
        Typeface typeface (float height, TextCase textCase = TextCase::AsIs)
        {
            Typeface t;
            t.font = juce::Font (height);
            t.textCase = textCase;
            return t;
        }

        /** A theme with everything a combo box asks for; its face style is `face`. */
        Theme::Ptr comboTheme (std::shared_ptr<StyleBase<ComboBox>> face, ComboBox::PopupLayoutSpec popupLayout,
                               Typeface body = typeface (14.0f), Typeface heading = typeface (30.0f))
        {
            // ControlBackground is the popup background, while Background and Accent are the plain
            // and ticked item backgrounds. Text and AccentText are their text colours.
            Theme::Ptr theme = new Theme ("combo");
            theme->setScheme<ColourKind, juce::Colour> ({ { ColourKind::ControlBackground, popupBackground },
                                                          { ColourKind::Background, itemBackground },
                                                          { ColourKind::Accent, tickedBackground },
                                                          { ColourKind::Text, itemText },
                                                          { ColourKind::AccentText, tickedText },
                                                          { ColourKind::SubtleFill, separatorFill } });
            // 8.7 rather than a whole number, so the tests can see that the item height is
            // truncated to 8.
            theme->setScheme<SizeKind, float> ({ { SizeKind::SeparatorHeight, 8.7f } });
            theme->setScheme<TypefaceKind, Typeface> ({ { TypefaceKind::Body, body }, { TypefaceKind::Heading1, heading } });
            theme->setScheme<ComboBoxKind, std::shared_ptr<StyleBase<ComboBox>>> ({ { ComboBoxKind::Standard, face } });
            theme->setScheme<ComboBoxKind, ComboBox::PopupLayoutSpec> ({ { ComboBoxKind::Standard, popupLayout } });
            // Each popup colour is paired with 1.0. The text-only theme below sets the two
            // background entries to 0.0 and gets transparent item backgrounds.
            theme->setScheme<ComboBoxKind, ComboBox::PopupColourSpec> ({ { ComboBoxKind::Standard,
                { { ColourKind::Background, 1.0f }, { ColourKind::Accent, 1.0f }, { ColourKind::Text, 1.0f }, { ColourKind::AccentText, 1.0f } } } });
            // The tests rely on Body for plain items and Heading1, 30 high by default, for
            // sub-menu items and section headers.
            theme->setScheme<ComboBoxKind, ComboBox::TypefaceSpec> ({ { ComboBoxKind::Standard,
                { TypefaceKind::Button, TypefaceKind::Body, TypefaceKind::Heading1, TypefaceKind::Heading1 } } });
            return theme;
        }

        struct PopupItem
        {
            // Brace-initialised in this field order: { false, true, true, false } means an active,
            // highlighted, unticked item that is not a separator.
            bool separator = false, active = true, highlighted = false, ticked = false, subMenu = false;
            juce::String text {};
        };

        /** One popup item drawn by the box into a transparent 100 x 20 image. */
        juce::Image drawItem (ComboBox& box, const PopupItem& item, int width = 100)
        {
            // Cleared to transparent, so any pixel the box does not draw reads as ARGB 0.
            juce::Image image (juce::Image::ARGB, width, 20, true);
            juce::Graphics g (image);
            // Passes no shortcut text, no icon and a null text colour, so all colours must come
            // from the theme.
            box.drawPopupMenuItem (g, { 0, 0, width, 20 }, item.separator, item.active, item.highlighted, item.ticked,
                                   item.subMenu, item.text, {}, nullptr, nullptr);
            return image;
        }

        struct ComboBoxFixture : ::testing::Test
        {
            // Some tests never set a theme and expect nothing to be drawn, so no default instance
            // may be left over from another test.
            ComboBoxFixture() { theme_system::DefaultThemeSingleton::deleteInstance(); }
            ~ComboBoxFixture() override { theme_system::DefaultThemeSingleton::deleteInstance(); }

            std::shared_ptr<FaceStyle> face = std::make_shared<FaceStyle>();
        };
    }

    TEST_F (ComboBoxFixture, TheFaceIsTheStylesAndTheLabelNeverShows)
    {
        ComboBox box ("Pick one");
        box.addItemList ({ "One", "Two" }, 1);
        box.setBounds (0, 0, 80, 24);

        // The box is its own LookAndFeel, which is why the popup drawing methods can be called on
        // it directly below.
        EXPECT_EQ (&box.getLookAndFeel(), static_cast<juce::LookAndFeel*> (&box));
        EXPECT_EQ (box.getKind(), ComboBoxKind::Standard);
        EXPECT_EQ (box.getIconKind(), IconKind::CaretDown);
        EXPECT_EQ (box.getTooltip(), "Pick one");
        EXPECT_FALSE (box.isTextEditable());
        EXPECT_TRUE (box.getMouseCursor() == juce::MouseCursor::PointingHandCursor);

        // The first child is the box's label; zero bounds keep it from showing.
        auto* label = dynamic_cast<juce::Label*> (box.getChildComponent (0));
        ASSERT_NE (label, nullptr);
        EXPECT_EQ (label->getTooltip(), "Pick one");
        EXPECT_TRUE (label->getBounds().isEmpty());

        // No theme at all, then the empty style: no face, no size.
        EXPECT_TRUE (test::paintedBounds (test::snapshot (box)).isEmpty());
        EXPECT_EQ (box.getDesiredSize(), juce::Rectangle<float>());
        box.setTheme (comboTheme (std::make_shared<theme_system::EmptyStyle<ComboBox>>(), {}));
        EXPECT_TRUE (test::paintedBounds (test::snapshot (box)).isEmpty());
        EXPECT_EQ (box.getDesiredSize(), juce::Rectangle<float>());

        box.setTheme (comboTheme (face, {}));
        EXPECT_EQ (test::pixelAt (box, 40, 12).getARGB(), juce::Colours::red.getARGB());
        // Two items at 30 each give 60 wide; 24 is the style's fixed height.
        EXPECT_EQ (box.getDesiredSize(), juce::Rectangle<float> (0, 0, 60, 24));
        EXPECT_EQ (face->lastIcon, IconKind::CaretDown);
        EXPECT_TRUE (box.getChildComponent (0)->getBounds().isEmpty()) << "the label stays as it was";

        juce::Component parent;
        parent.addAndMakeVisible (box);
        parent.setEnabled (false);
        EXPECT_TRUE (box.getMouseCursor() == juce::MouseCursor::NormalCursor);
    }

    // The item width ignores the text passed in: "a", "ccc" and "anything" all get the width of
    // "ccc", the widest item.
    TEST_F (ComboBoxFixture, EveryItemIsAsWideAsTheWidestTextOfTheBox)
    {
        ComboBox box;
        box.setTheme (comboTheme (face, layout (2.0f, 5.5f, 3.5f)));
        box.addItemList ({ "a", "bb", "ccc" }, 1);
        // Both placeholder texts are cleared so that only the items take part in the width.
        box.setTextWhenNothingSelected ({});
        box.setTextWhenNoChoicesAvailable ({});

        const auto body = typeface (14.0f);
        int width = 0, height = 0;
        for (auto* text : { "a", "ccc", "anything" })
        {
            box.getIdealPopupMenuItemSize (text, false, 99, width, height);
            // 11 is twice the horizontal inset of 5.5, truncated with the text width. The border
            // of 2 is not part of the item width.
            EXPECT_EQ (width, (int) body.getTextWidth ("ccc") + 11) << text;
            // 14 is the body font height, and 7 is twice the vertical inset of 3.5.
            EXPECT_EQ (height, 14 + 7);
        }

        box.getIdealPopupMenuItemSize ({}, true, 99, width, height);
        EXPECT_EQ (height, 8) << "the theme's separator height, truncated";

        box.setTextWhenNothingSelected ("Nothing selected yet");
        box.getIdealPopupMenuItemSize ("a", false, 99, width, height);
        // A placeholder text wider than every item sets the width too.
        EXPECT_EQ (width, (int) body.getTextWidth ("Nothing selected yet") + 11);

        box.setTextWhenNoChoicesAvailable ("There are no choices at all");
        box.getIdealPopupMenuItemSize ("a", false, 99, width, height);
        EXPECT_EQ (width, (int) body.getTextWidth ("There are no choices at all") + 11);

        // The body typeface's case is measured.
        ComboBox upper;
        upper.setTheme (comboTheme (face, layout (0.0f), typeface (14.0f, TextCase::Upper)));
        upper.setTextWhenNothingSelected ({});
        upper.setTextWhenNoChoicesAvailable ({});
        upper.addItem ("mmm", 1);
        upper.getIdealPopupMenuItemSize ("mmm", false, 99, width, height);
        // Upper case is applied before measuring: "mmm" is measured as "MMM", with no insets
        // added.
        EXPECT_EQ (width, (int) body.getTextWidth ("MMM"));
    }

    TEST_F (ComboBoxFixture, ItemColoursByStateAndTicking)
    {
        ComboBox box;
        box.setTheme (comboTheme (face, layout (2.7f)));
        // A 2.7 border is reported as 2.
        EXPECT_EQ (box.getPopupMenuBorderSize(), 2);

        const auto at = [] (const juce::Image& image, int x) { return image.getPixelAt (x, 10); };

        struct Case { PopupItem item; juce::Colour fill; };
        // Disabled items are dimmed to alpha 102 of 255, but a ticked item keeps tickedBackground
        // whether it is disabled or highlighted.
        const Case cases[] = {
            { { false, true, false, false }, itemBackground },
            { { false, true, true, false }, deriveColour (itemBackground, itemText, WidgetState::Hovered) },
            { { false, true, true, true }, tickedBackground },            // no tint on the ticked item
            { { false, false, false, false }, itemBackground.withAlpha ((juce::uint8) 102) },
            { { false, false, true, true }, tickedBackground },           // disabled but ticked: undimmed
        };

        for (const auto& c : cases)
        {
            const auto image = drawItem (box, c.item);
            EXPECT_TRUE (test::coloursMatch (at (image, 50), c.fill)) << c.item.active << c.item.highlighted << c.item.ticked;
            // With a border of 2 on a 100-wide item the fill covers x = 2 to 97, so x = 1 and x =
            // 98 stay clear.
            EXPECT_EQ (at (image, 1).getARGB(), 0u) << "the border stays clear";
            EXPECT_EQ (at (image, 98).getARGB(), 0u);
            EXPECT_TRUE (test::coloursMatch (at (image, 2), c.fill));
        }

        // The text colour follows the state as well: a disabled text is dimmed.
        const auto textPixels = [&] (const PopupItem& item)
        {
            const auto image = drawItem (box, item);
            // The set of distinct colours in the image; a count of 1 means that exact colour
            // appears somewhere.
            std::set<juce::uint32> colours;
            for (int x = 0; x < 100; ++x)
                for (int y = 0; y < 20; ++y)
                    colours.insert (image.getPixelAt (x, y).getARGB());
            return colours;
        };
        EXPECT_EQ (textPixels ({ false, true, false, false, false, "MMMM" }).count (itemText.getARGB()), 1u);
        EXPECT_EQ (textPixels ({ false, true, false, true, false, "MMMM" }).count (tickedText.getARGB()), 1u);
        // A disabled item's text never shows the exact itemText colour.
        EXPECT_EQ (textPixels ({ false, false, false, false, false, "MMMM" }).count (itemText.getARGB()), 0u);
    }

    TEST_F (ComboBoxFixture, SeparatorIsOneLineAcrossTheMiddleInsideTheBorder)
    {
        ComboBox box;
        box.setTheme (comboTheme (face, layout (2.0f)));
        const auto image = drawItem (box, { true });

        // The border of 2 on each side of a 100-wide item leaves 96 columns. The single row y = 10
        // is the middle of the 20-high item.
        EXPECT_EQ (test::paintedBounds (image), juce::Rectangle<int> (2, 10, 96, 1));
        // The separator colour is drawn at half alpha, 0x80.
        EXPECT_TRUE (test::coloursMatch (image.getPixelAt (50, 10), separatorFill.withAlpha ((juce::uint8) 0x80)));

        // An area narrower than the border draws nothing.
        EXPECT_TRUE (test::paintedBounds (drawItem (box, { true }, 3)).isEmpty());
    }

    TEST_F (ComboBoxFixture, ItemTextUsesItsTypefaceAndStaysInsideItsBox)
    {
        // Transparent item backgrounds leave only the text.
        ComboBox box;
        // The 10 body and 18 heading heights are far enough apart that the sub-menu text is
        // clearly taller.
        auto theme = comboTheme (face, layout (0.0f, 10.0f), typeface (10.0f), typeface (18.0f));
        box.setTheme (theme);
        // textOnly sets only the popup colour spec; these tests rely on everything else coming
        // from `theme`, passed as its third argument.
        Theme::Ptr textOnly = new Theme ("text only", {}, theme);
        textOnly->setScheme<ComboBoxKind, ComboBox::PopupColourSpec> ({ { ComboBoxKind::Standard,
            { { ColourKind::Background, 0.0f }, { ColourKind::Accent, 0.0f }, { ColourKind::Text, 1.0f }, { ColourKind::AccentText, 1.0f } } } });
        box.setTheme (textOnly);

        const auto plain = test::paintedBounds (drawItem (box, { false, true, false, false, false, "H" }));
        const auto subMenu = test::paintedBounds (drawItem (box, { false, true, false, false, true, "H" }));
        EXPECT_GT (subMenu.getHeight(), plain.getHeight() + 4) << "sub-menu items use their own typeface";
        // The horizontal inset of 10 keeps the text off the left edge.
        EXPECT_GE (plain.getX(), 10);

        // Too long: ellipsis within the text box (10 to 50 of a 60-wide item).
        const auto longText = test::paintedBounds (drawItem (box, { false, true, false, false, false, "A very long item text indeed" }, 60));
        EXPECT_GE (longText.getX(), 10);
        // On a 60-wide item, the insets of 10 leave the text box at 10 to 50, and the ellipsised
        // text must stay within it.
        EXPECT_LE (longText.getRight(), 50);
    }

    TEST_F (ComboBoxFixture, PopupBackgroundAndSectionHeaders)
    {
        ComboBox box;
        box.setTheme (comboTheme (face, layout (0.0f)));

        juce::Image image (juce::Image::ARGB, 40, 30, true);
        {
            juce::Graphics g (image);
            box.drawPopupMenuBackground (g, 40, 30);
        }
        // The background covers the whole 40 x 30 area.
        EXPECT_EQ (test::paintedBounds (image), juce::Rectangle<int> (0, 0, 40, 30));
        // It takes its colour from ControlBackground.
        EXPECT_EQ (image.getPixelAt (20, 15).getARGB(), popupBackground.getARGB());

        // A header takes the current colour and its own typeface (here 30 high).
        juce::Image header (juce::Image::ARGB, 100, 40, true);
        {
            juce::Graphics g (header);
            g.setColour (juce::Colours::lime);
            box.drawPopupMenuSectionHeader (g, { 0, 0, 100, 40 }, "H");
        }
        const auto bounds = test::paintedBounds (header, 200);
        EXPECT_GT (bounds.getHeight(), 15);
        // The header has no colour of its own; the pixel at the centre of the painted area keeps
        // the lime set on the Graphics.
        EXPECT_EQ (header.getPixelAt (bounds.getCentreX(), bounds.getCentreY()).getARGB(), juce::Colours::lime.getARGB());
    }

    TEST_F (ComboBoxFixture, ThePopupOpensWithTheBoxsLook)
    {
        ORBO_REQUIRE_DISPLAY();

        juce::Component content;
        content.setSize (300, 200);
        ComboBox box;
        content.addAndMakeVisible (box);
        box.setBounds (10, 10, 40, 24);
        box.setTheme (comboTheme (face, layout (3.0f, 4.0f, 2.0f)));
        box.addItemList ({ "First", "Second item", "Third" }, 1);
        // Placeholders are cleared so the popup width depends only on the three items.
        box.setTextWhenNothingSelected ({});
        box.setTextWhenNoChoicesAvailable ({});

        test::TestWindow window (content);
        // The popup is found as the one desktop component added after the click.
        const auto desktopComponents = juce::Desktop::getInstance().getNumComponents();
        window.click (box, { 20.0f, 12.0f });
        ASSERT_TRUE (test::runMessageLoopUntil ([&] { return juce::Desktop::getInstance().getNumComponents() > desktopComponents; }));

        auto* popup = juce::Desktop::getInstance().getComponent (juce::Desktop::getInstance().getNumComponents() - 1);
        ASSERT_NE (popup, nullptr);
        int itemWidth = 0, itemHeight = 0;
        box.getIdealPopupMenuItemSize ({}, false, 0, itemWidth, itemHeight);
        // One item width plus the border of 3 on each side; the size comes from the ideal item
        // size, whatever text is passed.
        EXPECT_EQ (popup->getWidth(), itemWidth + 2 * 3);
        // Three item rows plus the border of 3 above and below.
        EXPECT_EQ (popup->getHeight(), 3 * itemHeight + 2 * 3);

        juce::PopupMenu::dismissAllActiveMenus();
        // Waits for the popup to go, so no desktop component outlives the test.
        test::runMessageLoopUntil ([&] { return juce::Desktop::getInstance().getNumComponents() == desktopComponents; });
    }
}
