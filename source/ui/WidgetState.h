#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>

namespace orbo::ui
{
    /** The interaction state a painter shows on a theme colour. */
    enum class WidgetState : std::int32_t
    {
        Normal = 0,
        Disabled = 1,
        Pressed = 2,
        Hovered = 3
    };

    /** Disabled when the component or an ancestor is disabled; else Pressed while a mouse button
        is down on it (children included) with the mouse over it; else Hovered while the mouse is
        over it; else Normal. */
    inline WidgetState getWidgetState (const juce::Component& component)
    {
        if (! component.isEnabled())
            return WidgetState::Disabled;

        if (component.isMouseOver (true))
            return component.isMouseButtonDown (true) ? WidgetState::Pressed : WidgetState::Hovered;

        return WidgetState::Normal;
    }
}
