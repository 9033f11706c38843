#pragma once

#include "ui/theme_system/Theme.h"

namespace orbo::ui::themes::legacy
{
    /** "Solarized Light", the root of every theme chain: a value for every general kind (sizes,
        colours, typefaces, icons, backgrounds) and a style for every widget kind, so that every
        widget can draw itself with this theme alone. Cream backgrounds, grey-blue text, orange
        accent. Immutable after construction. */
    class DefaultTheme : public theme_system::Theme
    {
    public:
        DefaultTheme();
        ~DefaultTheme() override;
    };
}
