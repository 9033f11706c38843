/*
 * Names the theme's typeface roles and tells the theme system how many there are.
 */
#pragma once

#include "theme_system/KindCount.h"

#include <cstdint>

namespace orbo::ui
{
    /** Typeface roles of a theme (orbo::ui::Typeface values). */
    enum class TypefaceKind : std::int32_t
    {
        Heading1 = 0,
        Heading2 = 1,
        Heading3 = 2,
        Heading4 = 3,
        Body = 4,
        Small = 5,
        Button = 6,
        Value = 7,
        Display = 8,
        Detail = 9
    };
}

namespace orbo::ui::theme_system
{
    /* This count must equal the number of enumerators above. */
    template <>
    inline constexpr std::size_t kindCount<TypefaceKind> = 10;
}
