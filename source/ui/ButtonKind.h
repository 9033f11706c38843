#pragma once

#include "theme_system/KindCount.h"

#include <cstdint>

namespace orbo::ui
{
    /** Button looks; a theme maps each to a button style. */
    enum class ButtonKind : std::int32_t
    {
        Filled = 0,
        Outlined = 1,
        Flat = 2,
        Stepper = 3,
        Toggle = 4,
        Icon = 5,
        Tab = 6,
        Link = 7
    };
}

namespace orbo::ui::theme_system
{
    template <>
    inline constexpr std::size_t kindCount<ButtonKind> = 8;
}
