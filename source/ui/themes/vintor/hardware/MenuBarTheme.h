#pragma once

#include "ui/theme_system/Theme.h"

namespace orbo::ui::themes::vintor::hardware
{
    /** The top bar: mint on dark teal. Its toggle buttons are flat dark-teal squares with a mint
        icon or caption, solid mint with a dark-teal caption while hovered, and a translucent mint
        fill when selected; its popup menus are dark teal with mint text and a mint highlight.
        Its parent is its own new hardware theme. */
    class MenuBarTheme : public theme_system::Theme
    {
    public:
        MenuBarTheme();
    };
}
