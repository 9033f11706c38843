#pragma once

#include "ui/theme_system/Theme.h"

namespace orbo::vintor
{

/** The theme of the top bar: the hardware theme with light lettering and icons on the dark bar,
    buttons that invert when hovered, and the preset name in upper-case Cascadia Code. */
ui::theme_system::Theme::Ptr makeMenuBarTheme();

/** The theme of the tooltip window: dark text on yellow in Cascadia Code, square boxes. */
ui::theme_system::Theme::Ptr makeTooltipTheme();

} // namespace orbo::vintor
