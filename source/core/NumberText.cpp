/*
 * Converts between numbers and text without the C library's locale-dependent readers and writers.
 * Reading goes through JUCE's character reader or std::from_chars, and writing goes through
 * std::to_chars into a fixed stack buffer. write picks fixed or scientific form by magnitude, then
 * trims the to_chars output into the shape the header describes. writeFixed returns the rounded
 * fixed form unchanged. readLeading and readLeadingInteger take whatever number starts the text,
 * while parse and parseInteger require the whole text, apart from blanks, to be one number.
 */
#include "core/NumberText.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <string_view>

namespace orbo::number_text
{

// JUCE's reader hands the digits it collected to strtod_l with a "C" locale object of its own, so
// it never sees the process locale.
double readLeading (const juce::String& text) noexcept
{
    // Trailing text is ignored here, so "12abc" gives 12 and "0,45" gives 0.
    return text.getDoubleValue();
}

std::optional<double> parse (const juce::String& text) noexcept
{
    // Blanks before the number are skipped here and blanks after it by the second
    // findEndOfWhitespace below. So " 12 " passes, while "12abc" fails because "abc" is left over.
    // "1e999" reads as infinity and is refused by isfinite.
    const auto start = text.getCharPointer().findEndOfWhitespace();
    auto end = start;
    const auto value = juce::CharacterFunctions::readDoubleValue (end);

    // The reader leaves the pointer where it started when it found no number.
    if (end == start || ! end.findEndOfWhitespace().isEmpty() || ! std::isfinite (value))
        return std::nullopt;

    return value;
}

std::optional<std::int64_t> parseInteger (const juce::String& text) noexcept
{
    const auto trimmed = text.trim();
    const auto* first = trimmed.toRawUTF8();
    const auto* last = first + trimmed.getNumBytesAsUTF8();

    // from_chars takes a minus sign but no plus sign.
    if (first != last && *first == '+' && last - first > 1 && first[1] != '-')
        ++first;

    std::int64_t value = 0;
    // The plus is skipped only when something follows it and that is not a minus, so "+-5" keeps
    // its plus and fails. A lone "+" also fails, here. The ptr != last test refuses "12.5", where
    // from_chars stops at the point, and a value beyond 64 bits fails through result_out_of_range.
    const auto result = std::from_chars (first, last, value, 10);

    if (result.ec != std::errc() || result.ptr != last)
        return std::nullopt;

    return value;
}

int readLeadingInteger (const juce::String& text) noexcept
{
    auto character = text.getCharPointer().findEndOfWhitespace();
    // A sign followed by no digits leaves the magnitude at 0, as atoi does.
    const auto isNegative = *character == '-';

    if (*character == '-' || *character == '+')
        ++character;

    // The magnitude saturates at 2^31, one past int max, so the 64-bit accumulator never
    // overflows. "-2147483648" then gives int min exactly, and the clamp below turns any positive
    // overflow, such as "99999999999", into int max.
    constexpr auto limit = (std::int64_t) std::numeric_limits<int>::max() + 1;
    std::int64_t magnitude = 0;

    for (; character.isDigit(); ++character)
        magnitude = std::min (limit, magnitude * 10 + (*character - '0'));

    const auto value = isNegative ? -magnitude : magnitude;
    return (int) juce::jlimit ((std::int64_t) std::numeric_limits<int>::min(),
                               (std::int64_t) std::numeric_limits<int>::max(),
                               value);
}

namespace
{
    // The longest text: a sign, 309 integer digits, the point and the decimals.
    constexpr int maximumDecimals = 40;
    using Buffer = std::array<char, 312 + maximumDecimals>;

    std::string_view format (Buffer& buffer, double value, std::chars_format form, int decimals) noexcept
    {
        // Decimals are clamped to 0..40 so that the result always fits the buffer. With fixed form
        // and precision 0, to_chars writes no point.
        const auto result = std::to_chars (buffer.data(), buffer.data() + buffer.size(), value, form,
                                           juce::jlimit (0, maximumDecimals, decimals));
        jassert (result.ec == std::errc());
        return { buffer.data(), (size_t) (result.ptr - buffer.data()) };
    }

    /** Trailing zeros of the decimals removed, keeping one digit after the point. */
    std::string_view trimDecimals (std::string_view number) noexcept
    {
        const auto point = number.find ('.');

        if (point == std::string_view::npos)
            return number;

        auto end = number.size();
        // The loop stops two characters past the point, so "1.500" becomes "1.5" and "2.000"
        // becomes "2.0", never "2.".
        while (end > point + 2 && number[end - 1] == '0')
            --end;

        return number.substr (0, end);
    }

    /** "1.500000000000000e+06" as "1.5e6", "1.0e-07" as "1.0e-7", "0.0e+00" as "0.0". */
    std::string trimScientific (std::string_view number)
    {
        const auto e = number.find ('e');

        if (e == std::string_view::npos)
            return std::string (number);

        std::string result (trimDecimals (number.substr (0, e)));
        auto exponent = number.substr (e + 1);
        const auto isNegative = ! exponent.empty() && exponent.front() == '-';

        if (! exponent.empty() && (exponent.front() == '-' || exponent.front() == '+'))
            exponent.remove_prefix (1);

        // An exponent of "00" is stripped to nothing, so zero's "0.000000000000000e+00" ends as
        // "0.0" with no exponent.
        while (! exponent.empty() && exponent.front() == '0')
            exponent.remove_prefix (1);

        if (! exponent.empty())
            result.append (isNegative ? "e-" : "e").append (exponent);

        return result;
    }

    /** The decimals that give a number of this magnitude about 16 significant digits. */
    int decimalsForMagnitude (double magnitude) noexcept
    {
        // One decimal is added per decade below 1 and one removed per decade above, so 0.45 gets
        // 16 and 364.5 gets 13. The end cases cover 1e-5 to 1e-4 and 1e5 to 1e6; write sends
        // anything outside that span to scientific notation.
        if (magnitude < 1.0)
        {
            if (magnitude >= 1.0e-1) return 16;
            if (magnitude >= 1.0e-2) return 17;
            if (magnitude >= 1.0e-3) return 18;
            if (magnitude >= 1.0e-4) return 19;
            return 20;
        }

        if (magnitude < 1.0e1) return 15;
        if (magnitude < 1.0e2) return 14;
        if (magnitude < 1.0e3) return 13;
        if (magnitude < 1.0e4) return 12;
        if (magnitude < 1.0e5) return 11;
        return 10;
    }
}

juce::String writeFixed (double value, int decimals)
{
    Buffer buffer;
    const auto text = format (buffer, value, std::chars_format::fixed, decimals);
    return juce::String (text.data(), text.size());
}

juce::String write (double value)
{
    Buffer buffer;
    const auto magnitude = std::abs (value);

    // Infinity and NaN are handled first, in the general form with no precision, so only finite
    // numbers reach the magnitude tests below.
    if (! std::isfinite (value))
    {
        const auto text = format (buffer, value, std::chars_format::general, 0);
        return juce::String (text.data(), text.size());
    }

    // Zero lands here as well, since 0 <= 1e-5. 2.5e7 is formatted as "2.500000000000000e+07" and
    // trimmed to "2.5e7".
    if (magnitude >= 1.0e6 || magnitude <= 1.0e-5)
        return trimScientific (format (buffer, value, std::chars_format::scientific, 15));

    // A whole number below a million gets exactly one decimal: 364 gives "364.0".
    if (value == std::trunc (value))
        return writeFixed (value, 1);

    // 0.45 with 16 decimals gives "0.4500000000000000", which is trimmed to "0.45".
    const auto text = trimDecimals (format (buffer, value, std::chars_format::fixed, decimalsForMagnitude (magnitude)));
    return juce::String (text.data(), text.size());
}

} // namespace orbo::number_text
