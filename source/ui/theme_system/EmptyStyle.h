#pragma once

#include "StyleBase.h"

namespace orbo::ui::theme_system
{
    /** A style that draws nothing and wants no size; unlike a missing style it ends the lookup. */
    template <typename Widget>
    class EmptyStyle : public StyleBase<Widget>
    {
    public:
        ~EmptyStyle() override = default;
    };
}
