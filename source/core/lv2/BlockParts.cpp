#include "core/lv2/BlockParts.h"

#include <algorithm>

namespace orbo::lv2
{

void BlockParts::prepare (std::uint32_t maximumNumSamples)
{
    ends.assign (std::max<std::size_t> (maximumNumSamples, 1), 0u);
    numEnds = 1;
}

void BlockParts::start (std::uint32_t numSamples) noexcept
{
    ends[0] = numSamples;
    numEnds = 1;
}

void BlockParts::addPosition (std::int64_t frame) noexcept
{
    const auto blockEnd = ends[numEnds - 1];

    if (frame <= 0 || frame >= (std::int64_t) blockEnd || numEnds == ends.size())
        return;

    // The ends stay sorted, the block's end last.
    const auto at = (std::uint32_t) frame;
    const auto first = ends.begin(), last = ends.begin() + (std::ptrdiff_t) numEnds;
    const auto place = std::lower_bound (first, last, at);

    if (*place == at)
        return;

    std::move_backward (place, last, last + 1);
    *place = at;
    ++numEnds;
}

BlockParts::Part BlockParts::operator[] (std::size_t index) const noexcept
{
    return { index == 0 ? 0u : ends[index - 1], ends[index] };
}

} // namespace orbo::lv2
