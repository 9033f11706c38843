/*
 * Checks the texts used for sequencer numbers: a general three-digit form, and a grid percentage.
 */
#include <gtest/gtest.h>
#include "editor/sequencer/NumberTexts.h"

#include <limits>

TEST (NumberTexts, ThreeSignificantDigits)
{
    // Values below 2 keep two decimals ("1.00"), while 2 to 99 keep one or none. 1234 rounds to
    // "1200", NaN reads as "0.0", and the slightly inexact 0.02 * 100 still shows "2.0".
    const std::pair<double, const char*> cases[] = {
        { 0.25, "0.25" }, { 0.5, "0.50" }, { 1.0, "1.00" }, { 2.0, "2.0" }, { 4.0, "4.0" },
        { 50.0, "50" }, { -25.0, "-25" }, { 100.0, "100" }, { 0.0, "0.0" },
        { 0.125, "0.13" }, { -0.125, "-0.13" }, { 1234.0, "1200" }, { 0.02 * 100.0, "2.0" },
        { std::numeric_limits<double>::quiet_NaN(), "0.0" },
    };

    for (const auto& [value, text] : cases)
        EXPECT_EQ (orbo::vintor::formatThreeSignificantDigits (value), juce::String (text)) << value;
}

TEST (NumberTexts, GridPercentageRoundsToTheHundredthFirst)
{
    // Rounding to the hundredth first makes 0.29, whose product with 100 falls just short of 29,
    // read "29%".
    const std::pair<double, const char*> cases[] = {
        { 0.2, "20%" }, { 0.29, "29%" }, { 0.5, "50%" }, { -0.25, "-25%" }, { 1.0, "100%" }, { -1.0, "-100%" }, { 0.0, "0%" },
    };

    for (const auto& [value, text] : cases)
        EXPECT_EQ (orbo::vintor::formatGridPercentage (value), juce::String (text)) << value;
}
