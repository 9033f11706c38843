/*
 * Makes a theme whose only entry is the accent, set to the colour the default theme currently
 * gives kind. getInstance here creates the singleton if it is missing; when there is no theme, the
 * accent stays the default juce::Colour.
 */
#include "editor/sequencer/AccentTheme.h"

#include "ui/theme_system/DefaultThemeSingleton.h"

namespace orbo::vintor
{
    ui::theme_system::Theme::Ptr makeAccentTheme (ui::ColourKind kind)
    {
        juce::Colour colour;

        if (auto* defaults = ui::theme_system::DefaultThemeSingleton::getInstance(); defaults != nullptr && defaults->theme != nullptr)
            colour = defaults->theme->getSpec<ui::ColourKind, juce::Colour> (kind);

        ui::theme_system::Theme::Ptr theme = new ui::theme_system::Theme();
        theme->setScheme<ui::ColourKind, juce::Colour> ({ { ui::ColourKind::Accent, colour } });
        return theme;
    }
}
