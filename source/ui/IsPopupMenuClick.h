#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace orbo::ui
{
    /** True for a click that should open a context menu: the right button, or any click with Ctrl
        held, on every platform (JUCE counts Ctrl only on macOS). */
    inline bool isPopupMenuClick (const juce::ModifierKeys& modifiers)
    {
        constexpr int popupMenuMask = juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::rightButtonModifier;
        static_assert (popupMenuMask == 0x22);
        return (modifiers.getRawFlags() & popupMenuMask) != 0;
    }

    inline bool isPopupMenuClick (const juce::MouseEvent& event)
    {
        return isPopupMenuClick (event.mods);
    }
}
