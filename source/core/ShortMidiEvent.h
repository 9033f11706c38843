#pragma once

#include <array>
#include <cstdint>

namespace orbo::vintor
{

/** A MIDI message of at most three bytes (any channel message) at a sample position of a block:
    what the sequencer and the pads add to a block's MIDI. `order` keeps events of one position in
    the order they were made. Stored inline, so copying one never allocates. */
struct ShortMidiEvent
{
    static constexpr int maximumBytes = 3;

    int samplePosition = 0;
    std::uint32_t order = 0;
    std::uint8_t numBytes = 0;
    std::array<std::uint8_t, maximumBytes> bytes {};
};

} // namespace orbo::vintor
