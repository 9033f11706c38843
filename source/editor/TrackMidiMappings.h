#pragma once

#include <array>
#include <cstdint>

namespace orbo::vintor
{

/** Per track (0 Kick, 1 Drum, 2 Snare, 3 Cymbal): the voice's MIDI note, then the controller
    numbers of its modulation sources 1 to 4. The pads, the controller reset and the sequencer's
    lanes all read their numbers from here. */
inline constexpr std::array<std::array<std::int32_t, 5>, 4> trackMidiMappings {{
    { 36, 102, 103, 112, 113 },
    { 38, 104, 105, 114, 115 },
    { 40, 106, 107, 116, 117 },
    { 41, 108, 109, 118, 119 },
}};

} // namespace orbo::vintor
