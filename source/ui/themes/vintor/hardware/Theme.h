#pragma once

#include "ui/theme_system/Theme.h"

namespace orbo::ui::themes::vintor::hardware
{
    /** The product's base look over the legacy default theme: the palette colours, upper-case
        Cascadia Code for body and detail text, the hardware icons, the product painters for
        buttons, dials and combo boxes, and the popup-menu and tooltip sizes. Everything it leaves
        out resolves in its own new legacy parent. Every user builds its own instance.

        The button colour and geometry records are neutral for every kind (transparent, all sizes
        0): a hardware button is invisible until a derived theme gives its kind a look. */
    class Theme : public theme_system::Theme
    {
    public:
        Theme();
    };
}
