#include "core/lv2/BlockParts.h"

#include <algorithm>

namespace orbo::lv2
{

namespace
{
    constexpr std::uint32_t framesPerMark = 64;

    /** The first set bit's index in a word that has one. */
    std::uint32_t lowestSetBit (std::uint64_t bits) noexcept { return (std::uint32_t) __builtin_ctzll (bits); }
}

void BlockParts::prepare (std::uint32_t maximumNumSamples)
{
    prepared = std::max<std::uint32_t> (maximumNumSamples, 1);
    marks.assign ((prepared + framesPerMark - 1) / framesPerMark, 0u);
    beyond.assign (prepared, 0u);
    // Up to a part on every prepared frame and as many beyond them, and the block's end.
    ends.assign (2 * (std::size_t) prepared, 0u);
    start (0);
}

void BlockParts::start (std::uint32_t numSamples) noexcept
{
    blockLength = numSamples;

    // The marks the plan reads; those a longer block before left beyond them are never read.
    const auto numMarked = std::min (blockLength, prepared);
    std::fill_n (marks.begin(), (numMarked + framesPerMark - 1) / framesPerMark, 0u);

    numBeyond = 0;
    beyondInOrder = true;
    beyondCompacted = false;
    ends[0] = blockLength;
    numEnds = 1;
    ordered = true;
}

void BlockParts::addPosition (std::int64_t frame) noexcept
{
    if (frame <= 0 || frame >= (std::int64_t) blockLength)
        return;

    const auto at = (std::uint32_t) frame;
    ordered = false;

    if (at < prepared)
    {
        marks[at / framesPerMark] |= std::uint64_t { 1 } << (at % framesPerMark);
        return;
    }

    // Beyond the prepared length (a block longer than the host announced): each frame in the
    // host's order while there is room. Once full, the frames are sorted and those taken twice
    // make room, once a block, so that a host cannot make every position sort them.
    if (numBeyond > 0 && beyond[numBeyond - 1] == at)
        return;

    if (numBeyond == beyond.size())
    {
        if (beyondInOrder || beyondCompacted)
            return;

        const auto first = beyond.begin(), last = beyond.begin() + (std::ptrdiff_t) numBeyond;
        std::sort (first, last);
        numBeyond = (std::size_t) (std::unique (first, last) - first);
        beyondInOrder = true;
        beyondCompacted = true;

        if (numBeyond == beyond.size())
            return;
    }

    beyondInOrder = beyondInOrder && (numBeyond == 0 || at > beyond[numBeyond - 1]);
    beyond[numBeyond++] = at;
}

std::optional<std::size_t> BlockParts::partReading (std::int64_t frame) const noexcept
{
    if (frame < 0 || frame >= (std::int64_t) blockLength)
        return std::nullopt;

    if (frame == 0)
        return 0;

    // Part i + 1 starts at ends[i]; the block's end starts none.
    order();
    const auto insideEnd = ends.begin() + (std::ptrdiff_t) numEnds - 1;
    const auto next = std::lower_bound (ends.begin(), insideEnd, (std::uint32_t) frame);

    if (next == insideEnd)
        return std::nullopt;

    return (std::size_t) (next - ends.begin()) + 1;
}

std::size_t BlockParts::partHolding (std::int64_t frame) const noexcept
{
    order();
    const auto at = (std::uint32_t) std::clamp<std::int64_t> (frame, 0, blockLength);
    const auto insideEnd = ends.begin() + (std::ptrdiff_t) numEnds - 1;
    return (std::size_t) (std::upper_bound (ends.begin(), insideEnd, at) - ends.begin());
}

void BlockParts::orderParts() const noexcept
{
    numEnds = 0;

    const auto numMarked = std::min (blockLength, prepared);
    for (std::uint32_t word = 0; word * framesPerMark < numMarked; ++word)
        for (auto bits = marks[word]; bits != 0; bits &= bits - 1)
            ends[numEnds++] = word * framesPerMark + lowestSetBit (bits);

    // The frames beyond the marks follow them, in order and each once.
    const auto first = ends.begin() + (std::ptrdiff_t) numEnds;
    auto last = std::copy_n (beyond.begin(), numBeyond, first);
    if (! beyondInOrder)
    {
        std::sort (first, last);
        last = std::unique (first, last);
    }

    numEnds = (std::size_t) (last - ends.begin());
    ends[numEnds++] = blockLength;
    ordered = true;
}

} // namespace orbo::lv2
