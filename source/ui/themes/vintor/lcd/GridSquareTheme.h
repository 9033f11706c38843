#pragma once

#include "ui/theme_system/Theme.h"

namespace orbo::ui::themes::vintor::lcd
{
    /** The combo boxes of the sequencer's grid squares: a 38 high face with centred value text and
        no icon. It has no parent: colours and popup specs come from the themes of the enclosing
        components (a track theme's accent, for example). */
    class GridSquareTheme : public theme_system::Theme
    {
    public:
        GridSquareTheme();
    };
}
