#pragma once

#include "ui/IconKind.h"
#include "ui/IconPainter.h"

#include <memory>
#include <utility>
#include <vector>

namespace orbo::ui::themes::legacy
{
    /** The default theme's icons, drawn in a 16-unit grid: one entry for every icon kind from 1 to
        35, an empty painter where the default theme has no icon of that kind. */
    std::vector<std::pair<IconKind, std::shared_ptr<IconPainter>>> makeLegacyIcons();

    /** The outline of one legacy icon (empty for a kind without one). */
    juce::Path makeLegacyIconPath (IconKind kind);

    /** Whether the legacy icon of `kind` is stroked rather than filled. */
    bool isStrokedLegacyIcon (IconKind kind);
}
