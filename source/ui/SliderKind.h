#pragma once

#include "theme_system/KindCount.h"

#include <cstdint>

namespace orbo::ui
{
    /** Linear slider looks; a theme gives each its painter and thumb radius. */
    enum class SliderKind : std::int32_t
    {
        Standard = 0
    };
}

namespace orbo::ui::theme_system
{
    template <>
    inline constexpr std::size_t kindCount<SliderKind> = 1;
}
