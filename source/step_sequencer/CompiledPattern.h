#pragma once

#include "step_sequencer/CompiledTrack.h"

namespace orbo::vintor
{

/** The playback record of the active pattern: one compiled track per track position. The empty
    record (all tracks empty) plays nothing. */
struct CompiledPattern
{
    static constexpr std::size_t numTracks = 4;

    std::array<CompiledTrack, numTracks> tracks;
};

} // namespace orbo::vintor
