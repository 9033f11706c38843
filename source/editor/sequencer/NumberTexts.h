#pragma once

#include <juce_core/juce_core.h>

namespace orbo::vintor
{
    /** A number with three significant digits in fixed notation: 0.5 "0.50", 2 "2.0", 25 "25",
        0 "0.0". Halves round away from zero. Not-finite numbers read as "0.0". */
    juce::String formatThreeSignificantDigits (double x);

    /** A -1..1 amount as whole percent, taken to the 0.01 grid first so that a stored 0.29 reads
        "29%" and not "28%". */
    juce::String formatGridPercentage (double value);
}
