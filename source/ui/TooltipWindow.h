#pragma once

#include "TooltipWindowLookAndFeel.h"
#include "theme_system/ThemeHoldingComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace orbo::ui
{
    /** The themed holder of the editor's tooltips: it owns the look-and-feel that draws them (and
        is that look-and-feel's theme holder) and creates or deletes JUCE's tooltip window as
        tooltips are switched on or off. It is never shown. */
    class TooltipWindow : public theme_system::ThemeHoldingComponent
    {
    public:
        /** Tooltips start switched on, for `parent` (may be null), after the mouse has rested
            `delayMilliseconds`. */
        TooltipWindow (juce::Component* parent, int delayMilliseconds);
        ~TooltipWindow() override;

        void setTooltipsEnabled (bool shouldBeEnabled);

        /** JUCE's tooltip window while tooltips are on, else null. */
        juce::TooltipWindow* getWindow() const noexcept { return window.get(); }
        TooltipWindowLookAndFeel& getTooltipLookAndFeel() noexcept { return lookAndFeel; }

    private:
        juce::WeakReference<juce::Component> parent;
        const int delayMilliseconds;
        TooltipWindowLookAndFeel lookAndFeel;
        std::unique_ptr<juce::TooltipWindow> window;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TooltipWindow)
    };
}
