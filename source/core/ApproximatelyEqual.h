#pragma once

#include <cmath>
#include <algorithm>
#include <limits>

namespace orbo
{

/** The one test of "changed" used by settings, modulation sums and broadcasters: two values are
    equal when they differ by at most the smallest normal number, or by at most epsilon times the
    larger magnitude. Infinities and NaN compare exactly (so NaN never equals anything). */
template <typename Type>
inline bool approximatelyEqual (Type a, Type b) noexcept
{
    if (! (std::isfinite (a) && std::isfinite (b)))
        return a == b;

    const auto difference = std::abs (a - b);
    return difference <= std::numeric_limits<Type>::min()
        || difference <= std::numeric_limits<Type>::epsilon() * std::max (std::abs (a), std::abs (b));
}

} // namespace orbo
