#pragma once

#include <juce_core/juce_core.h>

#include <cmath>

namespace orbo::vintor
{
    /** The value arithmetic of the lanes' value bars: unipolar bars hold 0..1 drawn from the
        bottom, bipolar bars -1..1 drawn from the centre. */
    namespace lane_values
    {
        /** Small values snap to exactly 0, so that "off" is easy to draw. */
        inline float snapValue (float value) noexcept
        {
            return std::abs (value) < 0.1f ? 0.0f : value;
        }

        inline float lowestValue (bool bipolar) noexcept { return bipolar ? -1.0f : 0.0f; }

        /** The value at an integer height y of a bar of height h (top = highest value), clamped to
            the bar's range and not snapped. A bar without height gives its lowest value. */
        inline float valueFromPointer (int y, int height, bool bipolar) noexcept
        {
            const auto lo = lowestValue (bipolar);

            if (height <= 0)
                return lo;

            const auto h = (float) height;
            const auto v = (h - (float) y) * (1.0f - lo) / h + lo;
            return juce::jlimit (lo, 1.0f, v);
        }

        /** A wheel turn of `deltaY` over a bar showing `value`, snapped. */
        inline float valueAfterWheel (float value, float deltaY, bool bipolar) noexcept
        {
            return snapValue (juce::jlimit (lowestValue (bipolar), 1.0f, value + 0.5f * deltaY));
        }
    }
}
