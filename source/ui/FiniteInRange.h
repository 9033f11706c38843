#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>
#include <type_traits>

namespace orbo::ui
{
    /** A number from outside a view made fit to become a coordinate, an angle, a size or a text:
        NaN gives `whenNaN`, anything else (the infinities included) the nearest value in lo..hi.
        A value within the range comes back unchanged. The result is finite whenever lo and hi
        are, even for a `whenNaN` that is not (it then gives lo). */
    template <typename T>
    T finiteInRange (T value, T lo, T hi, T whenNaN) noexcept
    {
        static_assert (std::is_floating_point_v<T>);

        const auto v = std::isnan (value) ? whenNaN : value;

        if (! (v >= lo))
            return lo;

        return v > hi ? hi : v;
    }

    /** A value as a slider-based widget shows, draws and prints it: within the widget's range,
        and its double-click value in place of NaN (which JUCE's range keeps, where it clamps any
        other value beyond the range). A host may set a parameter to NaN, and the attachment passes
        it on. */
    inline double shownValueOf (const juce::Slider& slider, double value)
    {
        return finiteInRange (value, slider.getMinimum(), slider.getMaximum(), slider.getDoubleClickReturnValue());
    }

    /** The widget's own value as it shows it. */
    inline double shownValueOf (const juce::Slider& slider)
    {
        return shownValueOf (slider, slider.getValue());
    }

    /** For a widget's valueChanged (which a notifying setValue calls first): puts the shown value
        in place of a NaN, telling no one, so the bound parameter keeps what it holds. A slider
        holding NaN would otherwise send it to itself again on every turn of the message loop
        (a NaN differs from itself), repainting for ever. */
    inline void replaceNaNValue (juce::Slider& slider)
    {
        if (std::isnan (slider.getValue()))
            slider.setValue (shownValueOf (slider), juce::dontSendNotification);
    }
}
