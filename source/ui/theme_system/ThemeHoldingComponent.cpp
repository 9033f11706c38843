/*
 * Connects a plain component to its own theme holder, and refreshes cached look values and layout
 * on theme and enablement changes.
 */
#include "ThemeHoldingComponent.h"

namespace orbo::ui::theme_system
{
    ThemeHoldingComponent::ThemeHoldingComponent()
        : ThemeHolder (static_cast<juce::Component&> (*this))
    {
    }

    void ThemeHoldingComponent::lookAndFeelChanged()
    {
        clearCache();

        if (getHolderComponent() != nullptr)
            resized();
    }

    void ThemeHoldingComponent::enablementChanged()
    {
        sendLookAndFeelChange();
        resized();
    }
}
