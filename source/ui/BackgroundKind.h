/*
 * Lists the four background looks and registers that count, so a theme can hold one spec per kind.
 */
#pragma once

#include "theme_system/KindCount.h"

#include <cstdint>

namespace orbo::ui
{
    /** Background looks. */
    enum class BackgroundKind : std::int32_t
    {
        Control = 0,
        Panel = 1,
        RoundedPanel = 2,
        Image = 3
    };
}

namespace orbo::ui::theme_system
{
    template <>
    inline constexpr std::size_t kindCount<BackgroundKind> = 4;
}
