#pragma once

#include "Theme.h"

#include <juce_events/juce_events.h>

namespace orbo::ui::theme_system
{
    /** The process-wide default theme, in which every lookup ends that finds no theme on its
        component chain. Created on first getInstance() (a recursive creation yields null), its
        theme is null until the editor sets one; deleted at shutdown. Message thread only, apart
        from the locked creation. */
    class DefaultThemeSingleton : public juce::DeletedAtShutdown
    {
    public:
        DefaultThemeSingleton() = default;
        ~DefaultThemeSingleton() override;

        Theme::Ptr theme;

        JUCE_DECLARE_SINGLETON (DefaultThemeSingleton, false)
    };
}
