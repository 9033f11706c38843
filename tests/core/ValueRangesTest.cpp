/*
 * Checks how the value ranges map normalised values to plain values and back, and how snapping
 * clamps and rounds. The decibel range treats the normalised value as linear gain, and the
 * logarithmic range maps geometrically between its ends. Both are read through the same
 * convert-then-snap path a parameter uses, so the texts written for those plain values are checked
 * here too.
 */
#include <gtest/gtest.h>
#include "core/ValueRanges.h"
#include "core/ValueTexts.h"

#include <cmath>

namespace
{
    /** A parameter maps a normalised value to a legal plain value in two steps. */
    float plainValue (const juce::NormalisableRange<float>& range, float proportion)
    {
        // Converting alone can leave the range; snapping afterwards brings the value back inside
        // it, as at normalised 0 of a decibel range.
        return range.snapToLegalValue (range.convertFrom0to1 (proportion));
    }
}

TEST (DecibelRange, NormalisedValueIsTheLinearGain)
{
    const auto range = orbo::normalised_range::decibels (-100.0f, 0.0f);

    EXPECT_FLOAT_EQ (range.convertTo0to1 (0.0f), 1.0f);
    // A gain of 0.5 is 20 × log10 (0.5), about -6.0206 dB.
    EXPECT_NEAR (range.convertTo0to1 (-6.0206f), 0.5f, 1.0e-6f);
    EXPECT_EQ (range.convertTo0to1 (-100.0f), 0.0f);
    // Levels below the start clamp to 0 rather than giving a negative proportion.
    EXPECT_EQ (range.convertTo0to1 (-140.0f), 0.0f);

    EXPECT_EQ (range.convertFrom0to1 (1.0f), 0.0f);
    // Zero gain converts to minus infinity decibels; the snap below turns that into the start,
    // -100.
    EXPECT_TRUE (std::isinf (range.convertFrom0to1 (0.0f)));
    EXPECT_EQ (plainValue (range, 0.0f), -100.0f);
    EXPECT_EQ (orbo::stringFromValue::dB<float> (plainValue (range, 0.0f), 0), "-100.0 dB");
    EXPECT_EQ (orbo::stringFromValue::dB<float> (plainValue (range, 0.5f), 0), "-6.0 dB");

    EXPECT_EQ (plainValue (orbo::normalised_range::decibels (-96.0f, 0.0f), 0.0f), -96.0f);
}

TEST (LogarithmicRange, MapsGeometricallyAndSnapsToFourDecimals)
{
    const auto range = orbo::normalised_range::logarithmic (22.0f, 380.0f);

    EXPECT_EQ (plainValue (range, 0.5f), 91.433f);   // geometric mean 91.43304, snapped
    // The hz writer shows 91.433 as whole hertz, 91 Hz.
    EXPECT_EQ (orbo::stringFromValue::hz<float> (plainValue (range, 0.5f), 0), "91 Hz");
    EXPECT_EQ (plainValue (range, 0.0f), 22.0f);
    EXPECT_FLOAT_EQ (plainValue (range, 1.0f), 380.0f);

    EXPECT_EQ (range.convertTo0to1 (22.0f), 0.0f);
    EXPECT_FLOAT_EQ (range.convertTo0to1 (380.0f), 1.0f);
    EXPECT_NEAR (range.convertTo0to1 (91.43304f), 0.5f, 1.0e-6f);
}

TEST (LogarithmicRange, SnappingKeepsPlainValuesInsideTheRange)
{
    const auto range = orbo::normalised_range::logarithmic (1.25f, 550.0f);

    struct Case { float value, snapped; };
    // Values below the start, zero included, snap to the start, and values above the end snap to
    // the end; inside the range 100.123456 rounds to four decimals, 100.1235.
    const Case cases[] = {
        { 100.123456f, 100.1235f },
        { 1.00004f, 1.25f },      // below the start
        { 0.0f, 1.25f },
        { 600.0f, 550.0f },       // above the end
        { 1.25f, 1.25f },
    };

    for (const auto& c : cases)
        EXPECT_EQ (range.snapToLegalValue (c.value), c.snapped) << c.value;
}

TEST (LogarithmicRange, ValuesBelowTheStartAreNormalisedZero)
{
    // A typed negative frequency leaves the logarithm's domain; it must not become NaN.
    const auto range = orbo::normalised_range::logarithmic (22.0f, 380.0f);

    EXPECT_EQ (range.convertTo0to1 (-5.0f), 0.0f);
    // Zero is also outside the logarithm's domain and must give 0 as well.
    EXPECT_EQ (range.convertTo0to1 (0.0f), 0.0f);
}
