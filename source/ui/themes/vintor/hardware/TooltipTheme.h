#pragma once

#include "ui/theme_system/Theme.h"

namespace orbo::ui::themes::vintor::hardware
{
    /** Tooltips: dark slate text on yellow, in Cascadia Code that keeps its case, with a wider
        text inset and left-aligned lines. Its parent is its own new hardware theme. */
    class TooltipTheme : public theme_system::Theme
    {
    public:
        TooltipTheme();
    };
}
