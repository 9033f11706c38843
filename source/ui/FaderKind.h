#pragma once

#include "theme_system/KindCount.h"

#include <cstdint>

namespace orbo::ui
{
    /** Fader looks. Vertical kinds grow upwards, horizontal ones to the right. */
    enum class FaderKind : std::int32_t
    {
        Vertical = 0,             ///< fills from the minimum
        VerticalCentred = 1,      ///< fills from the middle of the range
        VerticalRange = 2,        ///< shows a range of two values
        Horizontal = 3,
        HorizontalCentred = 4,
        HorizontalRange = 5,
        VerticalStepped = 6       ///< fills one segment per whole interval
    };

    inline bool isVertical (FaderKind kind) noexcept
    {
        return kind == FaderKind::Vertical || kind == FaderKind::VerticalCentred
            || kind == FaderKind::VerticalRange || kind == FaderKind::VerticalStepped;
    }

    inline bool isRange (FaderKind kind) noexcept
    {
        return kind == FaderKind::VerticalRange || kind == FaderKind::HorizontalRange;
    }
}

namespace orbo::ui::theme_system
{
    template <>
    inline constexpr std::size_t kindCount<FaderKind> = 7;
}
