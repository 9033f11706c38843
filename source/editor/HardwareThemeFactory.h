#pragma once

#include "ui/theme_system/Theme.h"

namespace orbo::vintor
{

/** A new product hardware theme: the process-wide default theme of every opened editor and the
    parent of the editor's own theme variants. */
ui::theme_system::Theme::Ptr makeHardwareTheme();

/** Empty theme objects of the top bar's and the tooltip window's classes over `parent`; the
    editor fills their schemes. */
ui::theme_system::Theme::Ptr makeMenuBarThemeObject (ui::theme_system::Theme::Ptr parent);
ui::theme_system::Theme::Ptr makeTooltipThemeObject (ui::theme_system::Theme::Ptr parent);

/** A new LCD theme for the screen. */
ui::theme_system::Theme::Ptr makeLcdTheme();

} // namespace orbo::vintor
