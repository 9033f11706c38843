#pragma once

#include "DesiredSize.h"
#include "FaderKind.h"
#include "theme_system/Styleable.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace orbo::ui
{
    /** A linear fader painted by the style its theme gives its kind. It offers the style the
        geometry of its track (getRangeBounds) and where the pointer is (getInteractionState). */
    class Fader : public juce::Slider,
                  public theme_system::Styleable<Fader, FaderKind>,
                  public DesiredSize
    {
    public:
        /** What getInteractionState reports. */
        enum Interaction : int
        {
            idle = 0,
            overFader = 1,
            overThumb = 2,
            pressedWithFlag = 3,
            pressed = 4
        };

        explicit Fader (FaderKind kind);
        ~Fader() override;

        bool isVerticalFader() const noexcept { return ui::isVertical (kind); }

        /** The area the track lies in: the slider bounds of the look-and-feel's layout with a text
            box, else the local bounds. */
        juce::Rectangle<float> getTrackArea() const;

        /** The stretch of the inner track between the positions of a and b, extended by half the
            inner thickness at both ends; for a == b the thumb square centred on the value. Values
            beyond the range lie at its nearest end, NaN at the minimum. */
        juce::Rectangle<float> getRangeBounds (double a, double b) const;

        /** idle, overFader, overThumb (within 5 px of the thumb), or while a button is down
            pressedWithFlag / pressed as `pressFlag` says. */
        int getInteractionState() const;

        /** The same for a pointer position in this fader's coordinates. */
        int getInteractionState (bool buttonDown, bool pointerOver, juce::Point<int> pointer) const;

        juce::Rectangle<float> getDesiredSize() override;
        void paint (juce::Graphics&) override;
        void lookAndFeelChanged() override;
        void enablementChanged() override;
        void valueChanged() override;

        /** The text of the value as shown (JUCE asks before anyone hears of a new value). */
        juce::String getTextFromValue (double value) override;

        double rangeLow = 0.0;      ///< the two values of a range fader
        double rangeHigh = 0.0;
        double origin = 0.0;        ///< where a range fader's value bar starts
        bool showValueBar = false;
        bool pressFlag = false;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Fader)
    };
}
