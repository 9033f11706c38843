#pragma once

#include "theme_system/KindCount.h"

#include <cstdint>

namespace orbo::ui
{
    /** Dial sizes; a theme gives each its style, rotary range and label layout. */
    enum class DialKind : std::int32_t
    {
        Medium = 0,
        Small = 1,
        Large = 2
    };

    /** Where a dial's value arc starts and which range markers a dial with label draws:
        Unipolar from the range minimum, Bipolar from 0 (with a marker at the zero position). */
    enum class DialPolarity : std::int32_t
    {
        Unipolar = 0,
        Bipolar = 1
    };
}

namespace orbo::ui::theme_system
{
    template <>
    inline constexpr std::size_t kindCount<DialKind> = 3;
}
