/*
 * Tests for Button painted through a theme. A fixture panel holds a theme whose shared StateStyle
 * fills each button with one colour chosen from its widget state and selection, counts its paints
 * and records the icon it saw. Tests read one pixel per button to learn which state the style saw,
 * and read the desired size from the caption length. The fixture deletes the default theme
 * singleton before and after each test, so no test starts with an instance left by another. The
 * last test drives hover, press and click through a real window.
 */
#include "GuiTest.h"
#include "ui/Button.h"
#include "ui/ColourKind.h"
#include "ui/WidgetState.h"
#include "ui/theme_system/DefaultThemeSingleton.h"
#include "ui/theme_system/EmptyStyle.h"
#include "ui/theme_system/ThemeHoldingComponent.h"

#include <gtest/gtest.h>

namespace orbo::ui
{
    namespace
    {
        using theme_system::StyleBase;
        using theme_system::Theme;

        // Five distinct opaque colours, one per look, so a single centre pixel tells which branch
        // of the style painted.
        const juce::Colour normalColour (0xff102030), hoveredColour (0xff2080ff), pressedColour (0xffff4020),
                           disabledColour (0xff30c030), selectedColour (0xffc0c000);

        /** Fills the button with one colour per state, read through the button's theme, and wants
            10 units per caption character by 20. */
        struct StateStyle : StyleBase<Button>
        {
            void paint (juce::Graphics& g, Button& button) override
            {
                // One StateStyle instance serves every button on the panel, so this count covers
                // all of them; a zero means no themed button reached this style.
                ++paints;
                lastIcon = button.getIcon();
                // The colour is looked up through the button's own theme at paint time, so a theme
                // change alters the pixel without changing the style.
                g.fillAll (button.getSpec<ColourKind, juce::Colour> (colourKindFor (button)));
            }

            static ColourKind colourKindFor (Button& button)
            {
                // The widget state wins over selection: only Normal falls through to the selection
                // check. A selected but disabled button therefore paints disabledColour, not
                // selectedColour.
                switch (getWidgetState (button))
                {
                    case WidgetState::Disabled: return ColourKind::Green;
                    case WidgetState::Pressed:  return ColourKind::Red;
                    case WidgetState::Hovered:  return ColourKind::Blue;
                    case WidgetState::Normal:   break;
                }
                return button.isSelected() ? ColourKind::Yellow : ColourKind::ControlBackground;
            }

            juce::Rectangle<float> getDesiredSize (Button& button) override
            {
                // Ten units per caption character: "OK" gives 20 wide, "Choose" gives 60. The
                // height is always 20, and the rectangle sits at the origin.
                return { 10.0f * (float) button.getButtonText().length(), 20.0f };
            }

            int paints = 0;
            // Empty until the first paint; a paint with no icon sets it back to nullopt.
            std::optional<IconKind> lastIcon;
        };

        /** A style that draws one flat colour, to tell themes apart. */
        struct FlatStyle : StyleBase<Button>
        {
            explicit FlatStyle (juce::Colour c) : colour (c) {}
            // Overrides paintHook rather than paint. The look-and-feel test relies on this flat
            // fill reaching the button's centre pixel.
            void paintHook (juce::Graphics& g, Button&) override { g.fillAll (colour); }
            juce::Colour colour;
        };

        // Only `kind` is mapped to a style, so buttons of any other kind find no style in this
        // theme.
        Theme::Ptr styleTheme (std::shared_ptr<StyleBase<Button>> style, ButtonKind kind = ButtonKind::Filled)
        {
            Theme::Ptr theme = new Theme ("buttons");
            theme->setScheme<ColourKind, juce::Colour> ({ { ColourKind::ControlBackground, normalColour },
                                                          { ColourKind::Blue, hoveredColour },
                                                          { ColourKind::Red, pressedColour },
                                                          { ColourKind::Green, disabledColour },
                                                          { ColourKind::Yellow, selectedColour } });
            theme->setScheme<ButtonKind, std::shared_ptr<StyleBase<Button>>> ({ { kind, style } });
            return theme;
        }

        juce::uint32 centreColour (Button& button)
        {
            // Integer halves: a 40 x 20 button is sampled at (20, 10). ARGB is compared as a
            // whole, so alpha counts too.
            return test::pixelAt (button, button.getWidth() / 2, button.getHeight() / 2).getARGB();
        }

        struct ButtonFixture : ::testing::Test
        {
            ButtonFixture()
            {
                // Deleted before the panel gets its theme, so the only theme a button can find is
                // one set in the test.
                theme_system::DefaultThemeSingleton::deleteInstance();
                // 200 wide leaves room for three 40-wide buttons at x = 0, 50 and 100.
                panel.setSize (200, 100);
                panel.setTheme (styleTheme (style));
            }

            ~ButtonFixture() override { theme_system::DefaultThemeSingleton::deleteInstance(); }

            void add (Button& button, int x = 0)
            {
                panel.addAndMakeVisible (button);
                // Every button is 40 x 20 on the top row; only x varies, so the buttons do not
                // overlap.
                button.setBounds (x, 0, 40, 20);
            }

            // Kept as the concrete type so tests can read paints and lastIcon from the same
            // instance the panel's theme holds.
            std::shared_ptr<StateStyle> style = std::make_shared<StateStyle>();
            theme_system::ThemeHoldingComponent panel;
        };
    }

    TEST_F (ButtonFixture, ASharedStyleDrawsAndMeasuresEachButtonByItsOwnState)
    {
        // Three buttons share one style instance; each colour and size must come from the button
        // passed in, not from state kept in the style.
        Button plain (ButtonKind::Filled, "OK"), chosen (ButtonKind::Filled, "Choose"), off (ButtonKind::Filled, "Off");
        add (plain, 0);
        add (chosen, 50);
        add (off, 100);
        chosen.setSelected (true);
        off.setEnabled (false);

        EXPECT_EQ (centreColour (plain), normalColour.getARGB());
        EXPECT_EQ (centreColour (chosen), selectedColour.getARGB());
        EXPECT_EQ (centreColour (off), disabledColour.getARGB());

        // "OK" has two characters, so 2 x 10 = 20 wide by 20 high.
        EXPECT_EQ (plain.getDesiredSize(), juce::Rectangle<float> (0, 0, 20, 20));
        EXPECT_EQ (chosen.getDesiredSize(), juce::Rectangle<float> (0, 0, 60, 20));

        // A disabled parent disables the look of its buttons.
        panel.setEnabled (false);
        // plain itself is still enabled, yet it now paints disabledColour.
        EXPECT_EQ (centreColour (plain), disabledColour.getARGB());
    }

    TEST_F (ButtonFixture, WithoutAStyleNothingIsPaintedAndNoSizeWanted)
    {
        // The panel's theme maps only Filled, so the Link button finds no style there.
        Button unstyled (ButtonKind::Link, "Link"), empty (ButtonKind::Filled, "Empty");
        add (unstyled);
        add (empty, 50);

        // The own theme maps the kind to the empty style: no fallback to the panel's style.
        Theme::Ptr emptyTheme = new Theme();
        emptyTheme->setScheme<ButtonKind, std::shared_ptr<StyleBase<Button>>> (
            { { ButtonKind::Filled, std::make_shared<theme_system::EmptyStyle<Button>>() } });
        empty.setTheme (emptyTheme);

        // Both buttons must paint nothing and want an empty size.
        for (auto* button : { &unstyled, &empty })
        {
            EXPECT_TRUE (test::paintedBounds (test::snapshot (*button)).isEmpty());
            EXPECT_EQ (button->getDesiredSize(), juce::Rectangle<float>());
        }
        // Zero paints shows the panel's StateStyle was never called, not even as a fallback for
        // the empty style.
        EXPECT_EQ (style->paints, 0);

        // No theme anywhere.
        Button alone (ButtonKind::Filled, "Alone");
        // Never added to the panel, so it has no theme holder above it at all.
        alone.setSize (40, 20);
        EXPECT_TRUE (test::paintedBounds (test::snapshot (alone)).isEmpty());
        EXPECT_EQ (alone.getDesiredSize(), juce::Rectangle<float>());
    }

    TEST_F (ButtonFixture, ALookAndFeelChangeBringsTheStyleOfTheThemeNowInForce)
    {
        Button button (ButtonKind::Filled, "B");
        add (button);
        EXPECT_EQ (centreColour (button), normalColour.getARGB());

        // Set behind the holders' backs: the cached style stays until a look-and-feel change.
        const juce::Colour flat (0xff808000);
        // The property is set directly on the panel, bypassing setTheme, so the button is not told
        // of the new theme.
        panel.getProperties().set (theme_system::ThemeHolder::propertyName,
                                   juce::var (styleTheme (std::make_shared<FlatStyle> (flat)).get()));
        EXPECT_EQ (centreColour (button), normalColour.getARGB());
        panel.sendLookAndFeelChange();
        // Only the look-and-feel change makes the button pick up the flat style.
        EXPECT_EQ (centreColour (button), flat.getARGB());

        // The button's own theme takes precedence over the flat one its parent now holds.
        button.setTheme (styleTheme (style));
        EXPECT_EQ (centreColour (button), normalColour.getARGB());
    }

    TEST_F (ButtonFixture, SelectionIsTheToggleStateAndSettingItNotifiesNobody)
    {
        Button a (ButtonKind::Toggle, "A"), b (ButtonKind::Toggle, "B");
        add (a);
        add (b, 50);
        // Both share group 7, so selecting one must deselect the other.
        a.setRadioGroupId (7);
        b.setRadioGroupId (7);

        int clicks = 0, stateChanges = 0;
        for (auto* button : { &a, &b })
        {
            button->onClick = [&] { ++clicks; };
            button->onStateChange = [&] { ++stateChanges; };
        }

        a.setSelected (true);
        b.setSelected (true);
        // Pending messages are run so that any asynchronous callback would have fired before the
        // counts are checked.
        test::runPendingMessages();
        EXPECT_FALSE (a.isSelected()) << "radio behaviour turns the other member off";
        EXPECT_TRUE (b.isSelected());
        EXPECT_EQ (clicks, 0);
        EXPECT_EQ (stateChanges, 0);

        // A toggle state changed by other means is the selection too.
        a.setToggleState (true, juce::sendNotification);
        EXPECT_TRUE (a.isSelected());
        EXPECT_FALSE (b.isSelected());

        // The highlight flag is the button's own.
        a.setHighlighted (true);
        EXPECT_TRUE (a.isHighlighted());
        EXPECT_FALSE (b.isHighlighted());
    }

    TEST_F (ButtonFixture, ConstructionAndCursor)
    {
        juce::NamedValueSet properties;
        // The property set is passed to the constructor; the button then reports the value under
        // the same key.
        properties.set ("track", 3);
        Button button (ButtonKind::Tab, "Tab", IconKind::Note, properties);
        add (button);

        EXPECT_EQ (button.getButtonText(), "Tab");
        EXPECT_EQ (button.getKind(), ButtonKind::Tab);
        EXPECT_EQ (button.getIcon(), IconKind::Note);
        EXPECT_EQ (button.getProperties()["track"], juce::var (3));
        EXPECT_FALSE (button.getWantsKeyboardFocus());
        EXPECT_FALSE (button.getClickingTogglesState());
        EXPECT_TRUE (button.getMouseCursor() == juce::MouseCursor::PointingHandCursor);

        // A disabled parent alone switches the cursor to the normal arrow.
        panel.setEnabled (false);
        EXPECT_TRUE (button.getMouseCursor() == juce::MouseCursor::NormalCursor);
        panel.setEnabled (true);
        EXPECT_TRUE (button.getMouseCursor() == juce::MouseCursor::PointingHandCursor);

        // The chosen member of a radio group shows the ordinary arrow.
        button.setRadioGroupId (1);
        button.setSelected (true);
        button.setEnabled (false);
        // The disable and enable round trip leaves the button enabled, so the NormalCursor
        // expected next comes from its selection in the radio group.
        button.setEnabled (true);
        EXPECT_TRUE (button.getMouseCursor() == juce::MouseCursor::NormalCursor);
    }

    TEST_F (ButtonFixture, TheIconCanBeChangedAndIsDrawnAtTheNextPaint)
    {
        // An empty caption with an icon; snapshot forces a paint so the style records what getIcon
        // returned.
        Button mute (ButtonKind::Filled, {}, IconKind::Note);
        add (mute);
        test::snapshot (mute);
        EXPECT_EQ (style->lastIcon, IconKind::Note);

        mute.setIcon (IconKind::NoteCrossed);
        test::snapshot (mute);
        EXPECT_EQ (style->lastIcon, IconKind::NoteCrossed);

        // Clearing the icon must reach the style as nullopt, not as the previous icon.
        mute.setIcon (std::nullopt);
        test::snapshot (mute);
        EXPECT_EQ (style->lastIcon, std::nullopt);
    }

    TEST_F (ButtonFixture, HoverPressAndClickThroughAWindow)
    {
        ORBO_REQUIRE_DISPLAY();

        Button button (ButtonKind::Filled, "Go");
        // At x = 20, the point (10, 10) inside the 40 x 20 button falls on the panel at (30, 10).
        add (button, 20);
        int clicks = 0;
        button.onClick = [&] { ++clicks; };
        test::TestWindow window (panel);

        window.moveTo (button, { 10.0f, 10.0f });
        EXPECT_EQ (centreColour (button), hoveredColour.getARGB());
        EXPECT_FALSE (button.hasKeyboardFocus (true));

        window.press (button, { 10.0f, 10.0f });
        EXPECT_EQ (centreColour (button), pressedColour.getARGB());
        window.release (button, { 10.0f, 10.0f });
        EXPECT_EQ (clicks, 1);
        EXPECT_FALSE (button.hasKeyboardFocus (true)) << "a click does not take the focus";
        // After release the pointer is still over the button, so it returns to the hover colour,
        // not the normal one.
        EXPECT_EQ (centreColour (button), hoveredColour.getARGB());

        // The panel point (5, 50) lies below the button's 0 to 20 rows, so hover ends.
        window.moveTo (panel, { 5.0f, 50.0f });
        EXPECT_EQ (centreColour (button), normalColour.getARGB());

        // Toggling through clicks is the selection; a disabled button takes no clicks.
        button.setClickingTogglesState (true);
        window.click (button, { 10.0f, 10.0f });
        EXPECT_TRUE (button.isSelected());
        button.setEnabled (false);
        window.click (button, { 10.0f, 10.0f });
        // The click on the disabled button is not counted: two clicks in total, and the selection
        // stays on.
        EXPECT_EQ (clicks, 2);
        EXPECT_TRUE (button.isSelected());
    }
}
