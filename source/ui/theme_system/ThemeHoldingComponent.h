#pragma once

#include "ThemeHolder.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace orbo::ui::theme_system
{
    /** A plain component that finds its look through its own theme holder and can carry a
        tooltip. Subclasses keep this base order and add their own interfaces after it. */
    class ThemeHoldingComponent : public juce::Component,
                                  public ThemeHolder,
                                  public juce::SettableTooltipClient
    {
    public:
        ThemeHoldingComponent();
        ~ThemeHoldingComponent() override = default;

        /** Drops the cached look values and lays the component out again. */
        void lookAndFeelChanged() override;

        /** Re-resolves the look of this component and every descendant, then lays it out again. */
        void enablementChanged() override;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ThemeHoldingComponent)
    };
}
