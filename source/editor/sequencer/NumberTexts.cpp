/*
 * Turns doubles into the short texts the sequencer shows, either rounded to three significant
 * digits or as whole percent.
 */
#include "editor/sequencer/NumberTexts.h"
#include "core/NumberText.h"

#include <cmath>

namespace orbo::vintor
{
    juce::String formatThreeSignificantDigits (double x)
    {
        if (x == 0.0 || ! std::isfinite (x))
            return "0.0";

        // The decimal count follows the magnitude: 0.125 has ceil(log10) 0, so 2 decimals and
        // 0.13; 25 has ceil 2, so 0 decimals.
        const auto decimals = 2 - (int) std::ceil (std::log10 (std::abs (x)));
        const auto scale = std::pow (10.0, decimals);
        const auto rounded = std::trunc (x * scale + std::copysign (0.49999999999999994, x)) / scale;

        return number_text::writeFixed (rounded, decimals);
    }

    juce::String formatGridPercentage (double value)
    {
        if (! std::isfinite (value))
            return "0%";

        return juce::String ((int) std::round (value * 100.0)) + "%";
    }
}
