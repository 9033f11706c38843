#pragma once

#include <cstdint>

namespace orbo::step_sequencer
{

/** The number of patterns that the `activePattern` parameter chooses from. A sequence holds at
    least this many; any further ones can never play. */
constexpr std::uint64_t numSelectablePatterns = 4;

/** The fixed layout to which the model completes every pattern. */
struct PatternSpec
{
    std::uint64_t numTracks = 4;
    std::uint64_t numSteps = 16;
};

} // namespace orbo::step_sequencer
