#pragma once

#include <cstdint>

namespace orbo::ui
{
    /** How a typeface changes the case of the text it draws or measures. */
    enum class TextCase : std::int32_t
    {
        AsIs = 0,
        Upper = 1,
        Lower = 2
    };
}
