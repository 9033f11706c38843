#pragma once

#include <cstdint>

namespace orbo::step_sequencer
{

/** The fixed layout to which the model completes every pattern. */
struct PatternSpec
{
    std::uint64_t numTracks = 4;
    std::uint64_t numSteps = 16;
};

} // namespace orbo::step_sequencer
