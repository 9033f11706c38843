/*
 * Lists the icon kinds a theme can provide, each with a fixed 32-bit value from 0 for None to 35,
 * and specialises theme_system::kindCount for IconKind as 36.
 */
#pragma once

#include "theme_system/KindCount.h"

#include <cstdint>

namespace orbo::ui
{
    /** Icons of a theme (std::shared_ptr<IconPainter> values); each name says the shape. */
    enum class IconKind : std::int32_t
    {
        /* The values run without gaps from 0 to 35, so 36 kinds exist in all, None included. */
        None = 0,
        ArrowUp = 1,
        ArrowDown = 2,
        ArrowLeft = 3,
        ArrowRight = 4,
        Swap = 5,
        CaretLeft = 6,
        CaretRight = 7,
        CaretDown = 8,
        Plus = 9,
        Minus = 10,
        Tick = 11,
        Cross = 12,
        Heart = 13,
        Folder = 14,
        FolderOpen = 15,
        Gear = 16,
        Record = 17,
        Play = 18,
        Stop = 19,
        SkipBack = 20,
        SkipForward = 21,
        Rewind = 22,
        FastForward = 23,
        Sync = 24,
        Volume = 25,
        DiceFive = 26,
        DiceSix = 27,
        DotGrid = 28,
        Save = 29,
        SquareGrid = 30,
        Undo = 31,
        Redo = 32,
        Trash = 33,
        Note = 34,
        NoteCrossed = 35
    };
}

namespace orbo::ui::theme_system
{
    /* Must equal the number of enumerators, None included (0 through 35 gives 36), so adding a
       kind needs this raised with it. */
    template <>
    inline constexpr std::size_t kindCount<IconKind> = 36;
}
