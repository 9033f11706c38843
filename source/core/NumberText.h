#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <optional>

/** Numbers in text, read and written the same way whatever the process locale is.

    Hosts built on Qt, and many GTK ones, call setlocale (LC_ALL, "") at start-up, and the C
    library's readers and writers (strtod, atof, printf "%f", std::stod) then expect and write a
    decimal comma under de_DE or fr_FR: "0.45" reads as 0. A host that also sets the C++ global
    locale makes every std::ostream write "0,45", JUCE's own double-to-text conversions included
    (juce::String (double, decimals), a juce::var or an XML attribute holding a double). Every
    number the plug-in and its tools read from or write to text goes through here instead: a
    decimal point, always. */
namespace orbo::number_text
{

/** The number at the start of `text`, as juce::String::getDoubleValue reads it: leading blanks,
    an optional sign, then "inf" or "nan" in any case, or digits with at most one decimal point and
    an optional exponent; reading stops at the first character that does not fit. 0 when there is
    no number ("abc", an empty text). */
double readLeading (const juce::String& text) noexcept;

/** The whole text as a finite number, blanks around it allowed: "0.45", " -6 ", "1e-05", "+2.".
    Nothing for an empty text, trailing characters ("12abc", "0,45"), "inf", "nan" or a number
    beyond the double range. */
std::optional<double> parse (const juce::String& text) noexcept;

/** The whole text as a decimal integer, blanks around it and a sign allowed. Nothing for anything
    else, a decimal point included, and for a number beyond the 64-bit range. */
std::optional<std::int64_t> parseInteger (const juce::String& text) noexcept;

/** The integer at the start of `text` as C's atoi reads it (leading blanks, an optional sign,
    then digits up to the first other character; 0 when there are none), except that a number
    beyond the int range gives the nearest end of the range instead of undefined behaviour. */
int readLeadingInteger (const juce::String& text) noexcept;

/** `value` in fixed notation with exactly `decimals` digits after the point (none and no point
    when `decimals` is 0 or less), rounded from the exact value of the double with ties to even,
    as the C library's "%.*f" rounds in the "C" locale: 1.25 with one decimal gives "1.2". */
juce::String writeFixed (double value, int decimals);

/** `value` as JUCE writes a double into a juce::var's text or an XML attribute under the "C"
    locale, so that stored files keep their exact text: a whole number below a million with one
    decimal ("364.0"); below a million and above 1e-5 in magnitude with about 16 significant digits
    and no trailing zeros ("0.45", "0.300000011920929"); any other number in scientific notation
    without trailing zeros, "+" or leading exponent zeros ("1.0e7", "-3.7e-27", "0.0" for zero). */
juce::String write (double value);

} // namespace orbo::number_text
