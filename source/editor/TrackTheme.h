#pragma once

#include "ui/ColourKind.h"
#include "ui/theme_system/Theme.h"

#include <array>

namespace orbo::vintor
{

/** The palette colour of each track (Kick, Drum, Snare, Cymbal): purple, pink, orange, yellow. */
inline constexpr std::array<ui::ColourKind, 4> trackColourKinds {
    ui::ColourKind::Violet, ui::ColourKind::Magenta, ui::ColourKind::Orange, ui::ColourKind::Yellow
};

/** A theme with a single colour: the accent (ColourKind 7) is the colour that the default theme
    gives `sourceKind` now. Every other lookup passes it by and resolves further up the component
    tree. The colour is copied, so a later change of the default theme does not recolour it. */
ui::theme_system::Theme::Ptr makeAccentTheme (ui::ColourKind sourceKind);

/** The theme of a component drawn in one track's colour: its accent is the track's colour. */
ui::theme_system::Theme::Ptr makeTrackTheme (std::size_t track);

} // namespace orbo::vintor
