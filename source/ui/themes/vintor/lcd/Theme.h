#pragma once

#include "ui/theme_system/Theme.h"

namespace orbo::ui::themes::vintor::lcd
{
    /** The LCD screen: dark-teal and sage colours, small upper-case Cascadia Code, sage-framed tab
        and toggle buttons that turn solid when selected, sage combo boxes and value-bar sliders.
        Its parent is its own new hardware theme. */
    class Theme : public theme_system::Theme
    {
    public:
        Theme();
    };
}
