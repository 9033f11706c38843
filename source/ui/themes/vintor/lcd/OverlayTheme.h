#pragma once

#include "ui/theme_system/Theme.h"

namespace orbo::ui::themes::vintor::lcd
{
    /** A panel laid over the LCD screen: yellow on translucent dark teal, larger lettering that
        keeps its case, a rounded outlined backdrop, round yellow-ringed toggle buttons and solid
        yellow filled buttons. Its parent is its own new LCD theme. */
    class OverlayTheme : public theme_system::Theme
    {
    public:
        OverlayTheme();
    };
}
