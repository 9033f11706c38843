#pragma once

#include "theme_system/KindCount.h"

#include <cstdint>

namespace orbo::ui
{
    /** Size roles of a theme (float values). */
    enum class SizeKind : std::int32_t
    {
        SeparatorHeight = 0,
        ControlHeight = 1,
        CornerRadius = 2
    };
}

namespace orbo::ui::theme_system
{
    template <>
    inline constexpr std::size_t kindCount<SizeKind> = 3;
}
