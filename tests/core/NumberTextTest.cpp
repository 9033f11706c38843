#include "core/NumberText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace number_text = orbo::number_text;

TEST (NumberText, ParseTakesOnlyAWholeFiniteNumber)
{
    const struct { const char* text; std::optional<double> expected; } cases[] = {
        { "0.45", 0.45 },
        { " -6.5\t", -6.5 },
        { "+2.", 2.0 },
        { ".5", 0.5 },
        { "1e-05", 1.0e-5 },
        { "1E3", 1000.0 },
        { "0.30000001192092896", 0.30000001192092896 },
        { "1e-400", 0.0 },                 // below the smallest double: zero, as the parameters read it
        { "0,45", std::nullopt },          // the decimal comma of de_DE and fr_FR
        { "12abc", std::nullopt },
        { "1e", std::nullopt },
        { "", std::nullopt },
        { "  ", std::nullopt },
        { "-", std::nullopt },
        { ".", std::nullopt },
        { "0x10", std::nullopt },
        { "inf", std::nullopt },
        { "-Infinity", std::nullopt },
        { "nan", std::nullopt },
        { "1e999", std::nullopt },
        { "1 2", std::nullopt },
    };

    for (const auto& c : cases)
        EXPECT_EQ (number_text::parse (c.text), c.expected) << '"' << c.text << '"';
}

TEST (NumberText, Integers)
{
    const struct { const char* text; std::optional<std::int64_t> expected; } whole[] = {
        { "42", 42 }, { " -7 ", -7 }, { "+3", 3 }, { "9223372036854775807", std::numeric_limits<std::int64_t>::max() },
        { "9223372036854775808", std::nullopt }, { "1.0", std::nullopt }, { "+-3", std::nullopt }, { "+", std::nullopt },
        { "", std::nullopt }, { "12a", std::nullopt }, { "0x1F", std::nullopt },
    };

    for (const auto& c : whole)
        EXPECT_EQ (number_text::parseInteger (c.text), c.expected) << '"' << c.text << '"';

    // As C's atoi reads a version's parts, but the ends of the range instead of undefined behaviour.
    const struct { const char* text; int expected; } leading[] = {
        { "2", 2 }, { " 12-beta", 12 }, { "-3x", -3 }, { "+4", 4 }, { "", 0 }, { "beta", 0 }, { "- 5", 0 },
        { "2147483647", 2147483647 }, { "99999999999999999999", std::numeric_limits<int>::max() },
        { "-2147483648", std::numeric_limits<int>::min() }, { "-99999999999999999999", std::numeric_limits<int>::min() },
    };

    for (const auto& c : leading)
        EXPECT_EQ (number_text::readLeadingInteger (c.text), c.expected) << '"' << c.text << '"';
}

TEST (NumberText, WriteFixedRoundsTheExactValueWithTiesToEven)
{
    const struct { double value; int decimals; const char* expected; } cases[] = {
        { 1.25, 1, "1.2" },        // a tie: to the even digit
        { 1.35, 1, "1.4" },        // 1.35 is a little above 1.35 as a double
        { 0.45, 2, "0.45" },
        { -6.0206, 1, "-6.0" },
        { 1600.0 / 1000.0, 2, "1.60" },
        { 99.96, 1, "100.0" },
        { 2.5, 0, "2" },
        { 123.4, -1, "123" },      // no decimals and no point
        { -0.0, 1, "-0.0" },
        { 1.0e20, 1, "100000000000000000000.0" },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (number_text::writeFixed (c.value, c.decimals), juce::String (c.expected)) << c.value << ", " << c.decimals;

        if (c.decimals > 0)
        {
            EXPECT_EQ (number_text::writeFixed (c.value, c.decimals), juce::String (c.value, c.decimals)) << c.value;
        }
    }
}

// Stored files keep their exact text: the writer gives what JUCE writes for a double in the "C"
// locale (the tests run in it), which JUCE itself stops doing under a decimal-comma C++ locale.
TEST (NumberText, WriteGivesTheFrameworksTextOfADouble)
{
    std::vector<double> values { 0.0, -0.0, 1.0, -10.0, 364.0, 0.45, 0.7f, 1.4f, 133.5, 0.30000001192092896,
                                 999999.99999999999, 1.0e6, 1.0e7, 12345678901.0, 1.0e-5, 1.00000001e-5, 0.0123,
                                 -3.7e-27, 1.0e40, 4.9e-324, std::numeric_limits<double>::max(),
                                 std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                                 std::numeric_limits<double>::quiet_NaN() };

    std::mt19937_64 random (7);
    std::uniform_real_distribution<double> exponent (-30.0, 30.0);
    for (int i = 0; i < 20000; ++i)
        values.push_back ((random() % 2 == 0 ? 1.0 : -1.0) * std::pow (10.0, exponent (random)));
    for (int i = 0; i < 2000; ++i)
        values.push_back ((float) (random() % 200000) / 1000.0f);
    for (int i = 0; i < 2000; ++i)
    {
        const auto bits = random();
        double value;
        std::memcpy (&value, &bits, sizeof (value));
        values.push_back (value);
    }

    for (const auto value : values)
    {
        // JUCE's own writer converts a NaN to an int, which is undefined behaviour (the sanitizer
        // build stops there): a NaN is checked against the C library's text instead.
        if (std::isnan (value))
        {
            EXPECT_EQ (number_text::write (value), std::signbit (value) ? "-nan" : "nan");
            continue;
        }

        ASSERT_EQ (number_text::write (value), juce::var (value).toString()) << std::hexfloat << value;
    }
}
