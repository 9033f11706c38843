#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace orbo::ui::theme_system
{
    /** The painter of a widget type. A theme maps each widget kind to a shared style; the widget
        hands it the graphics context and itself to paint, and asks it for its desired size. A
        style reads the widget's state and never changes the widget. Implementations override
        either `paint` or `paintHook`. */
    template <typename Widget>
    class StyleBase
    {
    public:
        virtual ~StyleBase() = default;

        virtual void paintHook (juce::Graphics&, Widget&) {}

        virtual void paint (juce::Graphics& g, Widget& widget) { paintHook (g, widget); }

        /** The size the widget wants, at the origin; empty by default. */
        virtual juce::Rectangle<float> getDesiredSize (Widget&) { return {}; }
    };
}
