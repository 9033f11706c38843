#pragma once

#include "core/ApproximatelyEqual.h"
#include "core/NumberText.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>
#include <limits>

/** The texts that hosts and controls show for parameter values, and the numbers read back from
    typed texts. Each is a stateless callable that fits the framework's function wrappers:
    value-to-text (value, maximum length) -> juce::String, where the length is ignored because the
    framework shortens texts itself; text-to-value (const juce::String&) -> value.

    Numbers are read with number_text::readLeading (0 when nothing is readable, "inf" and "nan" as
    written) and written with number_text::writeFixed, so a host running under a decimal-comma
    locale still shows and reads "0.5". Products of float values are single-precision products.
    Nothing is clamped here: the parameter clamps into its range. Every writer is defined for any
    value: where a whole number is taken, NaN gives 0 and a value beyond the int range the
    nearest of +-(2^31 - 1). */
namespace orbo::stringFromValue
{

/** The value truncated toward zero, for any value (a plain conversion of NaN or of a value beyond
    the int range is undefined): 0 for NaN, the nearest of +-(2^31 - 1) beyond that range, so that
    the result can always be negated. */
template <typename T>
inline int truncatedToInt (T value) noexcept
{
    constexpr auto limit = T (2147483648.0);   // 2^31, exact in float and double
    constexpr auto largest = std::numeric_limits<int>::max();

    if (std::isnan (value))
        return 0;

    if (value >= limit)
        return largest;

    return value < -limit ? -largest : std::max ((int) value, -largest);
}

/** One decimal and " dB": "0.0 dB", "-100.0 dB". */
template <typename T>
inline const auto dB = [] (T value, int)
{
    return number_text::writeFixed ((double) value, 1) + " dB";
};

/** Below half a second whole milliseconds ("40 ms"; the tenths are cut off, not rounded), from
    there seconds with two decimals ("0.50 s"); zero, negative times and NaN read "0 ms". */
template <typename T>
inline const auto time = [] (T value, int)
{
    if (! (value > T (0)) || approximatelyEqual (value, T (0)))
        return juce::String ("0 ms");

    if (value < T (0.5))
        return number_text::writeFixed ((double) (value * T (1000)), 1).dropLastCharacters (2) + " ms";

    return number_text::writeFixed ((double) value, 2) + " s";
};

/** "1.2 Hz" below 10 Hz, "22 Hz" (truncated) up to 1 kHz, "1.60 Khz" from there. */
template <typename T>
inline const auto hz = [] (T value, int)
{
    if (value < T (10))
        return number_text::writeFixed ((double) value, 1) + " Hz";

    if (value >= T (1000))
        return number_text::writeFixed ((double) (value / T (1000)), 2) + " Khz";

    return juce::String (truncatedToInt (value)) + " Hz";
};

/** The fraction as whole percent, truncated ("50", "-25" for -0.257), with a "%" when asked.
    The length argument may be left out, so that it also fits std::function<juce::String (T)>. */
template <typename T, bool appendPercentSign>
inline const auto percentage = [] (T value, [[maybe_unused]] int maximumLength = 0)
{
    const auto text = juce::String (truncatedToInt (value * T (100)));
    return appendPercentSign ? text + "%" : text;
};

/** -1..1 as "L100" .. "C" .. "R100", whole percent truncated toward the centre. */
template <typename T>
inline const auto pan = [] (T value, int)
{
    const auto percent = truncatedToInt (value * T (100));

    if (percent == 0)
        return juce::String ("C");

    return percent < 0 ? "L" + juce::String (-percent) : "R" + juce::String (percent);
};

} // namespace orbo::stringFromValue

namespace orbo::valueFromString
{

/** "-12 dB", "-12dB" and "-12" all give -12. */
template <typename T>
inline const auto dB = [] (const juce::String& text)
{
    const auto number = text.endsWithIgnoreCase ("db") ? text.dropLastCharacters (2) : text;
    return (T) number_text::readLeading (number);
};

/** Seconds: "250 ms" gives 0.25, "0.5 s" gives 0.5; a bare number means milliseconds unless it
    has a decimal point ("250" gives 0.25, "1" gives 0.001, "1.0" gives 1). */
template <typename T>
inline const auto time = [] (const juce::String& text)
{
    if (text.endsWithIgnoreCase ("ms"))
        return (T) (number_text::readLeading (text.dropLastCharacters (2)) / 1000.0);

    if (text.endsWithIgnoreCase ("s"))
        return (T) number_text::readLeading (text.dropLastCharacters (1));

    const auto number = number_text::readLeading (text);
    return (T) (text.containsChar ('.') ? number : number / 1000.0);
};

/** "1.60 Khz" gives 1600; "440 Hz" and "440" give 440. */
template <typename T>
inline const auto hz = [] (const juce::String& text)
{
    if (text.endsWithIgnoreCase ("Khz"))
        return (T) (number_text::readLeading (text.dropLastCharacters (3)) * 1000.0);

    if (text.endsWithIgnoreCase ("hz"))
        return (T) number_text::readLeading (text.dropLastCharacters (2));

    return (T) number_text::readLeading (text);
};

/** "50" and "50%" give 0.5: the number, read as a float, divided by 100. */
template <typename T>
inline const auto percentage = [] (const juce::String& text)
{
    return (T) (float) number_text::readLeading (text) / T (100);
};

/** "C" gives 0, "L50" gives -0.5, "R25" and "25" give 0.25, "-50" gives -0.5. */
template <typename T>
inline const auto pan = [] (const juce::String& text)
{
    if (text == "C")
        return T (0);

    const auto first = text[0];

    if (first == 'l' || first == 'L')
        return (T) (number_text::readLeading (text.substring (1)) / -100.0);

    if (first == 'r' || first == 'R')
        return (T) (number_text::readLeading (text.substring (1)) / 100.0);

    return (T) (number_text::readLeading (text) / 100.0);
};

/** Whether a typed text holds a value at all: a number (digits, or "inf"), or the centre "C" of
    the pan texts. A parameter keeps its value when the user types anything else. */
inline bool isReadable (const juce::String& text)
{
    return text.containsAnyOf ("0123456789") || text.containsIgnoreCase ("inf") || text.trim() == "C";
}

} // namespace orbo::valueFromString
