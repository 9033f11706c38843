#pragma once

#include "DesiredSize.h"
#include "SliderKind.h"
#include "theme_system/Styleable.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace orbo::ui
{
    /** The toolkit's linear slider: always horizontal without a text box, painted entirely by the
        painter its theme gives its kind. It is its own look-and-feel, so that the theme decides the
        thumb radius by which JUCE's slider logic insets the value range at both ends. */
    class Slider : public juce::Slider,
                   public theme_system::Styleable<Slider, SliderKind>,
                   public DesiredSize,
                   public juce::LookAndFeel_V4
    {
    public:
        struct LookAndFeelSpec
        {
            int thumbRadius = 0;
        };

        explicit Slider (SliderKind kind);
        ~Slider() override;

        juce::Rectangle<float> getDesiredSize() override;
        void paint (juce::Graphics&) override;
        void lookAndFeelChanged() override;
        void enablementChanged() override;
        void valueChanged() override;

        /** The text of the value as shown (JUCE asks before anyone hears of a new value). */
        juce::String getTextFromValue (double value) override;

        /** The thumb radius of this slider's own kind, whatever slider asks. */
        int getSliderThumbRadius (juce::Slider&) override;

    private:
        void applyCursor();

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Slider)
    };
}
