#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <charconv>

namespace orbo::vintor::host
{
    /** A float as vintor-host prints it (info's JSON, its messages): as juce::String writes it, to
        six significant digits, which every range end and default of the plug-in fits in, so that
        0.04f shows as 0.04 rather than 0.0399999991. */
    inline juce::String printFloat (float value)
    {
        return juce::String (value);
    }

    /** The number that `printFloat` shows, read back as a double. A value from the command line is
        compared with it: 0.05 reads below 0.05f and 0.35 above 0.35f, and each must still be taken
        as the end of the range it is printed as. */
    inline double printedValue (float value)
    {
        return printFloat (value).getDoubleValue();
    }

    /** A number read from the command line as the shortest text that reads back as it, so that a
        value a hair past an end never shows as that end. */
    inline juce::String printDouble (double value)
    {
        std::array<char, 32> text {};
        const auto end = std::to_chars (text.data(), text.data() + text.size(), value).ptr;
        return juce::String (text.data(), (size_t) (end - text.data()));
    }
}
