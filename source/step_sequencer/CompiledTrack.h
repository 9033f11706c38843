#pragma once

#include "step_sequencer/Condition.h"
#include "step_sequencer/SequencerEvent.h"

#include <array>
#include <cmath>
#include <vector>

namespace orbo::vintor
{

/** One track of a compiled pattern: its timing, one pass of ready events in time order, and the
    condition of the step at each position slot. Built complete on the message thread and never
    changed afterwards; the audio thread only reads it. */
struct CompiledTrack
{
    static constexpr std::size_t maxSlots = 16;

    std::uint64_t numTracks = 0;
    std::uint64_t numSteps = 0;
    int lastStep = -1;
    double stepLengthPPQ = 0.0;
    int playbackDirection = 0;
    std::uint64_t stepCount = 0;
    std::uint64_t positionCount = 0;
    double lengthPPQ = 0.0;
    std::vector<SequencerEvent> events;     // ordered by time (stable for equal times)
    std::array<step_sequencer::Condition, maxSlots> stepConditions {};

    /** Whether the track has a pass that can be played: a positive, finite step length and pass
        length. An empty record, a zero or broken step length is not. */
    bool isPlayable() const noexcept
    {
        return positionCount > 0
            && std::isfinite (stepLengthPPQ) && stepLengthPPQ > 0.0
            && std::isfinite (lengthPPQ) && lengthPPQ > 0.0;
    }
};

} // namespace orbo::vintor
