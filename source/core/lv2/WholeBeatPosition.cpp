#include "core/lv2/WholeBeatPosition.h"

#include <algorithm>

namespace orbo::lv2
{

double WholeBeatPosition::read (double beatStart, double beatLength, const Carried& carried, std::optional<std::int64_t> frame,
                                std::optional<double> tempo, double sampleRate) noexcept
{
    if (carried.ppq >= beatStart - 0.25 * beatLength && carried.ppq < beatStart + 1.25 * beatLength)
        return std::max (beatStart, carried.ppq);

    if (carried.frame.has_value() && frame.has_value() && tempo.has_value())
    {
        const auto located = carried.ppq + ((double) *frame - *carried.frame) / sampleRate * *tempo / 60.0;

        if (located >= beatStart && located < beatStart + beatLength)
            return located;
    }

    return beatStart;
}

} // namespace orbo::lv2
