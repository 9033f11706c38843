#include "editor/HardwareThemeFactory.h"
#include "ui/themes/legacy/DefaultTheme.h"

namespace orbo::vintor
{

// Until the product's hardware and LCD themes exist, the editor draws with the toolkit's default
// theme; the variants keep their names so that they can be told apart.

ui::theme_system::Theme::Ptr makeHardwareTheme()
{
    return new ui::themes::legacy::DefaultTheme();
}

ui::theme_system::Theme::Ptr makeMenuBarThemeObject (ui::theme_system::Theme::Ptr parent)
{
    return new ui::theme_system::Theme ("Vintor Hardware for Menu Bars", "UI theme for Vintor hardware panel menu bars", parent);
}

ui::theme_system::Theme::Ptr makeTooltipThemeObject (ui::theme_system::Theme::Ptr parent)
{
    return new ui::theme_system::Theme ("Vintor tooltip theme", {}, parent);
}

ui::theme_system::Theme::Ptr makeLcdTheme()
{
    return new ui::theme_system::Theme ("Vintor LCD theme", "UI theme for Vintor LCD panels", makeHardwareTheme());
}

} // namespace orbo::vintor
