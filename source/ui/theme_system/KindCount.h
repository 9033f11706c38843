#pragma once

#include <cstddef>

namespace orbo::ui::theme_system
{
    /** How many values a kind enumeration has; a scheme keyed by it reserves room for that many.
        Each kind's header specialises it. */
    template <typename Kind>
    inline constexpr std::size_t kindCount = 0;
}
