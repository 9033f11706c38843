/*
 * Lists the combo-box looks, only Standard, and registers a count of one for theme spec tables.
 */
#pragma once

#include "theme_system/KindCount.h"

#include <cstdint>

namespace orbo::ui
{
    /** Combo-box looks. */
    enum class ComboBoxKind : std::int32_t
    {
        Standard = 0
    };
}

namespace orbo::ui::theme_system
{
    template <>
    inline constexpr std::size_t kindCount<ComboBoxKind> = 1;
}
