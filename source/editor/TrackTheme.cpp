/*
 * Builds small themes that override only the accent colour, reading that colour once from the
 * process-wide default theme at creation.
 */
#include "editor/TrackTheme.h"
#include "ui/theme_system/DefaultThemeSingleton.h"

#include <juce_graphics/juce_graphics.h>

namespace orbo::vintor
{

ui::theme_system::Theme::Ptr makeAccentTheme (ui::ColourKind sourceKind)
{
    juce::Colour colour;
    // This lookup does not create the singleton; with no singleton or no theme, the colour stays
    // the default juce::Colour, which is transparent black.
    if (auto* singleton = ui::theme_system::DefaultThemeSingleton::getInstanceWithoutCreating())
        if (singleton->theme != nullptr)
            colour = singleton->theme->getSpec<ui::ColourKind, juce::Colour> (sourceKind);

    ui::theme_system::Theme::Ptr theme (new ui::theme_system::Theme());
    theme->setScheme<ui::ColourKind, juce::Colour> ({ { ui::ColourKind::Accent, colour } });
    return theme;
}

ui::theme_system::Theme::Ptr makeTrackTheme (std::size_t track)
{
    // track indexes trackColourKinds, from 0 (Kick) to 3 (Cymbal).
    jassert (track < trackColourKinds.size());
    return makeAccentTheme (trackColourKinds[track]);
}

} // namespace orbo::vintor
