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

inline constexpr std::int32_t trackMidiNote (std::size_t track) noexcept { return trackMidiMappings[track][0]; }

/** Controller number of modulation source `source` (0 to 3) of a track. */
inline constexpr std::int32_t trackControllerNumber (std::size_t track, std::size_t source) noexcept
{
    return trackMidiMappings[track][source + 1];
}

} // namespace orbo::vintor
