#pragma once

#include "theme_system/KindCount.h"

#include <cstdint>

namespace orbo::ui
{
    /** Selects a tooltip layout in a theme. */
    enum class TooltipKind : std::int32_t
    {
        Standard = 0
    };
}

namespace orbo::ui::theme_system
{
    template <>
    inline constexpr std::size_t kindCount<TooltipKind> = 1;
}
