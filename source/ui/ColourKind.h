#pragma once

#include "theme_system/KindCount.h"

#include <cstdint>

namespace orbo::ui
{
    /** Colour roles of a theme; the numbers are fixed, themes store juce::Colour values under them. */
    enum class ColourKind : std::int32_t
    {
        Transparent = 0,
        ControlBackground = 1,
        Background = 2,
        SubtleFill = 3,
        Foreground = 4,
        MutedForeground = 5,
        StrongForeground = 6,
        Accent = 7,
        AlternateAccent = 8,
        Yellow = 9,
        Orange = 10,
        Red = 11,
        Magenta = 12,
        Violet = 13,
        Blue = 14,
        Cyan = 15,
        Green = 16,
        ControlText = 17,
        Text = 18,
        White = 19,
        AccentText = 20
    };
}

namespace orbo::ui::theme_system
{
    template <>
    inline constexpr std::size_t kindCount<ColourKind> = 21;
}
