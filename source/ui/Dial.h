#pragma once

#include "AnimatedComponentValue.h"
#include "DesiredSize.h"
#include "DialKind.h"
#include "theme_system/Styleable.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace orbo::ui
{
    /** The toolkit's rotary knob: a slider whose rotary range, painter and size come from its
        theme by its kind. It keeps the text of its value in `valueText` (a label can refer to it)
        and carries a modulation offset that glides to each new value and that its painter draws
        on top of the value. */
    class Dial : public juce::Slider,
                 public theme_system::Styleable<Dial, DialKind>,
                 public DesiredSize
    {
    public:
        static constexpr int modulationGlideMilliseconds = 150;
        static constexpr int modulationFrameRateHz = 60;

        Dial (DialKind kind, DialPolarity polarity, const juce::String& tooltip);
        ~Dial() override;

        /** Lets the shown modulation offset glide to `offset` (non-finite offsets are ignored). */
        void setModulationOffset (double offset);

        juce::Rectangle<float> getDesiredSize() override;

        void lookAndFeelChanged() override;
        void enablementChanged() override;
        void parentHierarchyChanged() override;
        void paint (juce::Graphics&) override;
        void valueChanged() override;

        /** The text of the value as shown (JUCE asks before anyone hears of a new value). */
        juce::String getTextFromValue (double value) override;

        const DialPolarity polarity;
        /** What a double-click (or an Alt-click) returns to before a parameter is attached, and
            where a bipolar dial's zero marker sits. */
        const double defaultValue = 0.0;
        AnimatedComponentValue<double> modulation;
        juce::Value valueText;

    private:
        void applyRotaryParameters();
        void applyCursor();

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Dial)
    };
}
