/*
 * Checks ui::Slider without needing a display. The slider serves as its own LookAndFeel and
 * restores a horizontal, text-box-less style after every look-and-feel change. It takes its thumb
 * radius from the theme of a ThemeHoldingComponent ancestor, or 0 when no theme is present. Its
 * cursor follows whether its parent is enabled.
 */
#include "GuiTest.h"
#include "ui/theme_system/ThemeHoldingComponent.h"
#include "ui/Slider.h"
#include "ui/themes/legacy/DefaultTheme.h"

#include <gtest/gtest.h>

namespace orbo::ui
{
    TEST (Slider, StaysHorizontalWithoutATextBoxAfterEveryLookAndFeelChange)
    {
        Slider slider (SliderKind::Standard);
        EXPECT_EQ (slider.getSliderStyle(), juce::Slider::LinearHorizontal);
        EXPECT_EQ (slider.getTextBoxPosition(), juce::Slider::NoTextBox);
        // The slider is its own LookAndFeel, so its look-and-feel callbacks are what restore the
        // style below.
        EXPECT_EQ (&slider.getLookAndFeel(), static_cast<juce::LookAndFeel*> (&slider));

        slider.setSliderStyle (juce::Slider::LinearBar);
        slider.setTextBoxStyle (juce::Slider::TextBoxLeft, false, 40, 20);
        // The change overrides the LinearBar style and left text box set just before it.
        slider.sendLookAndFeelChange();
        EXPECT_EQ (slider.getSliderStyle(), juce::Slider::LinearHorizontal);
        EXPECT_EQ (slider.getTextBoxPosition(), juce::Slider::NoTextBox);
    }

    TEST (Slider, TheThemeGivesPainterSizeAndThumbRadius)
    {
        theme_system::ThemeHoldingComponent panel;
        // The slider finds this theme by being a child of the panel.
        panel.setTheme (new themes::legacy::DefaultTheme());
        Slider slider (SliderKind::Standard);
        panel.addAndMakeVisible (slider);
        panel.setSize (100, 20);
        slider.setBounds (0, 0, 100, 20);
        slider.setRange (0.0, 1.0);

        EXPECT_EQ (slider.getDesiredSize(), juce::Rectangle<float>()) << "the default theme's empty style";
        EXPECT_TRUE (test::paintedBounds (test::snapshot (panel)).isEmpty());
        EXPECT_EQ (slider.getSliderThumbRadius (slider), 10);
        // A thumb radius of 10 insets the track, so value 0 sits 10 units from the left end.
        EXPECT_NEAR (slider.getPositionOfValue (0.0), 10.0f, 0.5f) << "the range keeps 10 units from the ends";

        theme_system::Theme::Ptr flat = new theme_system::Theme();
        // A theme whose Standard spec is { 0 } yields radius 0, so value 0 moves to the end of the
        // track.
        flat->setScheme<SliderKind, Slider::LookAndFeelSpec> ({ { SliderKind::Standard, { 0 } } });
        // Replacing the panel's theme takes effect on the existing child without re-adding it.
        panel.setTheme (flat);
        EXPECT_EQ (slider.getSliderThumbRadius (slider), 0);
        EXPECT_NEAR (slider.getPositionOfValue (0.0), 0.0f, 0.5f);

        Slider orphan (SliderKind::Standard);
        EXPECT_EQ (orphan.getSliderThumbRadius (orphan), 0) << "no theme anywhere";
    }

    TEST (Slider, DisablingTheParentDropsThePointingHand)
    {
        juce::Component panel;
        Slider slider (SliderKind::Standard);
        panel.addAndMakeVisible (slider);
        EXPECT_EQ (slider.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::PointingHandCursor));
        // Only the parent is disabled, yet the slider's cursor changes from the pointing hand to
        // the normal cursor.
        panel.setEnabled (false);
        EXPECT_EQ (slider.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::NormalCursor));
    }
}
