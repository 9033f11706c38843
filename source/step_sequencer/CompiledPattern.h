#pragma once

#include "step_sequencer/CompiledTrack.h"

#include <optional>

namespace orbo::vintor
{

/** The playback record of a pattern: one compiled track per track position, and the pattern's
    tempo for the plug-in's own transport. The empty record (all tracks empty, no tempo) plays
    nothing. */
struct CompiledPattern
{
    static constexpr std::size_t numTracks = 4;

    std::array<CompiledTrack, numTracks> tracks;
    std::optional<double> bpm;
};

} // namespace orbo::vintor
