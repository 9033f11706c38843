#include "dsp/gain/Waveshapers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace orbo::dsp
{
namespace
{

double asymmetricCurve (double x)
{
    constexpr double a = 0.9098919046698042, b = 1.0901080953301958;
    return 3.3 * (1.0 / (a * std::exp (-2.0 * x / 3.3) + b) - 1.0 / (b * std::exp (2.0 * x / 3.3) + a));
}

TEST (AsymmetricSaturation, FollowsTheCurveAndHoldsItsEndsBeyondTheTable)
{
    constexpr auto infinity = std::numeric_limits<float>::infinity();
    const auto bottom = (float) asymmetricCurve (-32.0), top = (float) (3.3 / 1.0901080953301958);
    const std::pair<float, float> cases[] = {
        { 0.0f, 0.0f }, { 1.0f, (float) asymmetricCurve (1.0) }, { -2.5f, (float) asymmetricCurve (-2.5) },
        { 31.96875f, (float) asymmetricCurve (31.96875) }, // the last entry of the curve
        { -32.0f, bottom }, { -32.5f, bottom }, { -1.0e6f, bottom }, { -infinity, bottom },
        { std::numeric_limits<float>::quiet_NaN(), bottom },
        { 32.0f, top }, { 32.02f, top }, { 32.03125f, top }, { 40.0f, top }, { infinity, top },
    };
    for (auto [x, expected] : cases)
        EXPECT_FLOAT_EQ (waveshapers::asymmetricSaturation (x), expected) << x;

    // Between entries: linear interpolation, within the curve's bend over 1/32.
    for (const float x : { 0.3f, -7.77f, 12.01f })
        EXPECT_NEAR (waveshapers::asymmetricSaturation (x), asymmetricCurve (x), 2.0e-4) << x;
}

/** The table reading in double precision: 2049 entries of the curve over -32..32 at 32 per
    unit, then the upper limit, the position 32 x + 1024 held within 0 .. 2048 (a NaN at 0),
    linear interpolation. */
double asymmetricReadingInDouble (float x)
{
    static const auto entries = [] {
        std::vector<double> values (2050);
        for (int k = 0; k < 2048; ++k)
            values[(size_t) k] = asymmetricCurve ((k - 1024) / 32.0);
        values[2048] = values[2049] = 3.3 / 1.0901080953301958;
        return values;
    }();
    const auto scaled = 32.0 * (double) x + 1024.0;
    const auto position = scaled > 0.0 ? std::min (scaled, 2048.0) : 0.0;
    const auto index = (size_t) position;
    const auto fraction = position - (double) index;
    return entries[index] + fraction * (entries[index + 1] - entries[index]);
}

TEST (AsymmetricSaturation, StaysWithinAMillionthOfTheReadingInDouble)
{
    // Magnitudes from 1e-9 to beyond the table on both sides, so that the readings near 0 (where
    // the curve crosses between two entries) and at every binade are held to the bound.
    std::mt19937 random (11);
    std::uniform_real_distribution<double> exponent (-9.0, 1.7);
    std::vector<float> input { 0.0f, -0.0f, 1.0e-30f, -1.0e-30f, 0.03125f, -0.03125f, -31.99f, 31.99f, 32.0f, -32.0f };
    for (int i = 0; i < 20000; ++i)
        input.push_back ((float) ((i % 2 == 0 ? 1.0 : -1.0) * std::pow (10.0, exponent (random))));

    auto block = input;
    waveshapers::applyAsymmetricSaturation (block.data(), block.size());
    for (size_t i = 0; i < input.size(); ++i)
    {
        const auto expected = asymmetricReadingInDouble (input[i]);
        // The double reading's position near 1024 holds x to about 1e-14 itself.
        ASSERT_NEAR (block[i], expected, 1.0e-6 * std::abs (expected) + 1.0e-13) << "input " << input[i];
    }
}

TEST (AsymmetricSaturation, ABlockMatchesTheSampleBySampleCurveToTheBit)
{
    // Samples across the table, its ends and beyond, in blocks of every length up to 9 (the
    // block runs samples in groups and finishes the rest singly).
    std::mt19937 random (7);
    std::uniform_real_distribution<float> spread (-40.0f, 40.0f);
    std::vector<float> input { 0.0f, -0.0f, -32.0f, -32.000002f, 31.96875f, 31.999998f, 32.0f, 32.03125f, 32.03126f,
                               std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                               std::numeric_limits<float>::quiet_NaN(), 1.0e-30f, -1.0e30f };
    for (int i = 0; i < 500; ++i)
        input.push_back (spread (random));

    for (size_t length = 1; length <= 9; ++length)
    {
        auto block = input;
        for (size_t start = 0; start < block.size(); start += length)
            waveshapers::applyAsymmetricSaturation (block.data() + start, std::min (length, block.size() - start));

        for (size_t i = 0; i < input.size(); ++i)
        {
            const auto expected = waveshapers::asymmetricSaturation (input[i]);
            ASSERT_EQ (std::memcmp (&block[i], &expected, sizeof (float)), 0)
                << "input " << input[i] << ": " << block[i] << " instead of " << expected << ", blocks of " << length;
        }
    }
}

} // namespace
} // namespace orbo::dsp
