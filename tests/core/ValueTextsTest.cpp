/*
 * Checks the writers that turn plain parameter values into display text and the readers that turn
 * typed text back into plain values, for decibels, time, frequency, percentage and pan. Cases are
 * built in a table from a call and its expected text or number, then compared in one loop. They
 * cover the ordinary display forms, NaN, infinite and out-of-range input, and typed text with
 * missing, odd-cased or unknown units. The functions are also bound to std::function types of the
 * framework's shape to show their signatures fit.
 */
#include <gtest/gtest.h>
#include "core/ValueTexts.h"

#include <cmath>
#include <functional>
#include <limits>

namespace
{
    namespace toText = orbo::stringFromValue;
    namespace fromText = orbo::valueFromString;

    // Pairs a writer's result with the text it must equal.
    struct TextCase
    {
        juce::String written;
        // Kept as a C string and turned into a juce::String only for the comparison in the loop.
        const char* expected;
    };

    // Keeps the typed text next to the read value only so a failing case can print what was typed.
    struct NumberCase
    {
        const char* typed;
        float read;
        float expected;
    };
}

// Decibels are written with one decimal and a space before dB. Time under half a second is written
// in whole milliseconds, and from 0.5 s on in seconds with two decimals; zero, negative and
// subnormal times all give 0 ms.
TEST (ValueTexts, WriteValuesAsTheyAreShown)
{
    // Under 10 Hz one decimal is kept, and 9.96 keeps that form as 10.0 Hz; up to 999 Hz whole
    // hertz are cut off, so 999.9 gives 999, and from 1000 Hz kilohertz are written with two
    // decimals. Percentages and pans are scaled by 100 and cut toward zero, so -0.257 gives -25
    // and 0.999 gives 99. A pan that cuts to 0, such as -0.009 (-0.9), is written C, otherwise L
    // or R with the size.
    const TextCase cases[] = {
        { toText::dB<float> (0.0f, 0), "0.0 dB" },
        { toText::dB<float> (-100.0f, 0), "-100.0 dB" },
        { toText::dB<float> (-6.0206f, 0), "-6.0 dB" },

        { toText::time<float> (0.04f, 0), "40 ms" },
        { toText::time<float> (0.0999f, 0), "99 ms" },    // tenths dropped, not rounded
        { toText::time<float> (0.09996f, 0), "100 ms" },
        { toText::time<float> (0.49999f, 0), "500 ms" },
        { toText::time<float> (0.5f, 0), "0.50 s" },
        { toText::time<float> (2.7f, 0), "2.70 s" },
        { toText::time<float> (0.0f, 0), "0 ms" },
        { toText::time<float> (-0.1f, 0), "0 ms" },
        { toText::time<float> (1.0e-39f, 0), "0 ms" },    // below the smallest normal float

        { toText::hz<float> (1.25f, 0), "1.2 Hz" },       // ties to even
        { toText::hz<float> (9.96f, 0), "10.0 Hz" },
        { toText::hz<float> (22.0f, 0), "22 Hz" },
        { toText::hz<float> (999.9f, 0), "999 Hz" },
        { toText::hz<float> (1000.0f, 0), "1.00 Khz" },
        { toText::hz<float> (1600.0f, 0), "1.60 Khz" },

        { toText::percentage<float, false> (0.5f, 0), "50" },
        { toText::percentage<float, false> (-0.257f, 0), "-25" },
        { toText::percentage<float, false> (0.999f, 0), "99" },
        { toText::percentage<float, true> (0.999f, 0), "99%" },
        { toText::percentage<float, true> (0.5f, 0), "50%" },
        { toText::percentage<double, true> (0.999, 0), "99%" },

        { toText::pan<float> (-0.004f, 0), "C" },
        { toText::pan<float> (-0.009f, 0), "C" },
        { toText::pan<float> (0.5f, 0), "R50" },
        { toText::pan<float> (-0.5f, 0), "L50" },
        { toText::pan<float> (-1.0f, 0), "L100" },
        { toText::pan<float> (1.0f, 0), "R100" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (c.written, juce::String (c.expected));
}

// No parameter hands a writer NaN or a value beyond its range, but every writer is defined for
// them: a whole number is taken within the int range (a plain conversion is undefined outside it).
TEST (ValueTexts, WriteAnyValue)
{
    const auto nan = std::numeric_limits<float>::quiet_NaN();
    const auto inf = std::numeric_limits<float>::infinity();

    // NaN gives 0 in each writer; huge or infinite values clamp to 2147483647 with the value's
    // sign, so minus infinity gives -2147483647 rather than the int minimum.
    const TextCase cases[] = {
        { toText::percentage<float, true> (nan, 0), "0%" },
        { toText::percentage<float, false> (1.0e30f, 0), "2147483647" },
        { toText::percentage<float, false> (-inf, 0), "-2147483647" },
        { toText::percentage<double, true> (-1.0e300, 0), "-2147483647%" },
        { toText::pan<float> (nan, 0), "C" },
        { toText::pan<float> (-1.0e30f, 0), "L2147483647" },
        { toText::pan<float> (inf, 0), "R2147483647" },
        { toText::hz<float> (nan, 0), "0 Hz" },
        { toText::time<float> (nan, 0), "0 ms" },
        { toText::time<float> (-inf, 0), "0 ms" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (c.written, juce::String (c.expected));
}

TEST (ValueTexts, FitTheFrameworksFunctionWrappers)
{
    // Writers take a value and a length, as a float parameter's text function does, and readers
    // take a string.
    const std::function<juce::String (float, int)> floatWriter = toText::percentage<float, true>;
    // The double writer is bound as taking the value alone, so its length has a default.
    const std::function<juce::String (double)> swingWriter = toText::percentage<double, true>;
    const std::function<float (const juce::String&)> floatReader = fromText::percentage<float>;
    const std::function<double (const juce::String&)> swingReader = fromText::percentage<double>;

    EXPECT_EQ (floatWriter (0.25f, 3), "25%");    // the length is ignored
    EXPECT_EQ (swingWriter (-0.5), "-50%");
    // The reader drops the percent sign and divides by 100.
    EXPECT_FLOAT_EQ (floatReader ("25%"), 0.25f);
    EXPECT_DOUBLE_EQ (swingReader ("25%"), 0.25);
}

TEST (ValueTexts, ReadTypedTexts)
{
    const auto inf = std::numeric_limits<float>::infinity();

    // Units match in any letter case and may follow the number with or without a space. A time
    // with no unit is milliseconds when written as a whole number and seconds when it has a
    // decimal point, so "1" gives 0.001 and "1.0" gives 1. Khz multiplies by 1000, a percentage is
    // divided by 100 with or without its sign, and a pan with L is negated while R or no letter
    // keeps the sign. Text with no number gives 0 in every reader.
    const NumberCase cases[] = {
        { "-12 dB", fromText::dB<float> ("-12 dB"), -12.0f },
        { "-12dB", fromText::dB<float> ("-12dB"), -12.0f },
        { "-12", fromText::dB<float> ("-12"), -12.0f },
        { "-3 DB", fromText::dB<float> ("-3 DB"), -3.0f },
        { "-inf dB", fromText::dB<float> ("-inf dB"), -inf },

        { "250 ms", fromText::time<float> ("250 ms"), 0.25f },
        { "40MS", fromText::time<float> ("40MS"), 0.04f },
        { "250", fromText::time<float> ("250"), 0.25f },
        { "0.5", fromText::time<float> ("0.5"), 0.5f },
        { "0.5 s", fromText::time<float> ("0.5 s"), 0.5f },
        { "2S", fromText::time<float> ("2S"), 2.0f },
        { "1", fromText::time<float> ("1"), 0.001f },
        { "1.0", fromText::time<float> ("1.0"), 1.0f },

        { "1.60 Khz", fromText::hz<float> ("1.60 Khz"), 1600.0f },
        { "2 KHZ", fromText::hz<float> ("2 KHZ"), 2000.0f },
        { "440 Hz", fromText::hz<float> ("440 Hz"), 440.0f },
        { "440hz", fromText::hz<float> ("440hz"), 440.0f },
        { "440", fromText::hz<float> ("440"), 440.0f },

        { "50", fromText::percentage<float> ("50"), 0.5f },
        { "50%", fromText::percentage<float> ("50%"), 0.5f },
        { "-25", fromText::percentage<float> ("-25"), -0.25f },

        { "L50", fromText::pan<float> ("L50"), -0.5f },
        { "l100", fromText::pan<float> ("l100"), -1.0f },
        { "R25", fromText::pan<float> ("R25"), 0.25f },
        { "25", fromText::pan<float> ("25"), 0.25f },
        { "-50", fromText::pan<float> ("-50"), -0.5f },
        { "C", fromText::pan<float> ("C"), 0.0f },
        { "c", fromText::pan<float> ("c"), 0.0f },          // no number: 0
        { "Left", fromText::pan<float> ("Left"), 0.0f },
        { "C ", fromText::pan<float> ("C "), 0.0f },

        { "abc", fromText::dB<float> ("abc"), 0.0f },
        { "", fromText::time<float> (""), 0.0f },
        { "s", fromText::time<float> ("s"), 0.0f },
        { "z", fromText::hz<float> ("z"), 0.0f },
    };

    // The table holds only the read result, so the typed text is printed with a failing case.
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ (c.read, c.expected) << "typed \"" << c.typed << "\"";
}

TEST (ValueTexts, DoublePercentageReadsTheNumberInSinglePrecision)
{
    // The number is rounded to a float first, then divided in double precision.
    EXPECT_EQ (fromText::percentage<double> ("33.3"), (double) 33.3f / 100.0);
    // 0.333 itself is not reached, since 33.3f is not exactly 33.3.
    EXPECT_NE (fromText::percentage<double> ("33.3"), 0.333);
}

TEST (ValueTexts, NaNPassesThroughAsTheFrameworkReadsIt)
{
    // The reader makes no check for NaN and returns what the number parse gave.
    EXPECT_TRUE (std::isnan (fromText::hz<float> ("nan Hz")));
}
