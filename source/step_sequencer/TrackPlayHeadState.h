#pragma once

#include <atomic>
#include <cstdint>

namespace orbo::step_sequencer
{

/** Where one track is playing: written by the audio thread every block, read by the editor's
    step rows on a timer. `currentStep` is the position already mapped by playback direction. */
struct TrackPlayHeadState
{
    std::atomic<std::int64_t> currentStep { 0 };
    std::atomic<bool> isPlaying { false };
};

} // namespace orbo::step_sequencer
