#pragma once

#include "editor/TrackMidiMappings.h"

#include <array>

namespace orbo::vintor
{
    /** A track's note and controller numbers by its position in the pattern; all 0 for a position
        outside the four tracks (a track without pattern), which match no controller lane. */
    inline std::array<int, 5> trackMidiNumbersFor (int trackIndex) noexcept
    {
        std::array<int, 5> numbers {};

        if (trackIndex >= 0 && trackIndex < (int) trackMidiMappings.size())
            for (std::size_t i = 0; i < numbers.size(); ++i)
                numbers[i] = (int) trackMidiMappings[(std::size_t) trackIndex][i];

        return numbers;
    }
}
