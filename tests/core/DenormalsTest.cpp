// The audio thread's blocks run under juce::ScopedNoDenormals (VintorPluginProcessor and
// SynthProcessor): subnormal results flush to zero there, on x86-64 (MXCSR FTZ/DAZ) as on aarch64
// (FPCR.FZ), so that decaying filters and envelopes never fall onto the slow subnormal path; the
// caller's mode comes back when the scope ends.

#include <juce_audio_basics/juce_audio_basics.h>

#include <gtest/gtest.h>

#include <limits>

namespace
{
    // The operands pass through volatile memory, so that the product is made at run time under the
    // mode then in force (the compiler folds a product of known values, volatile parameters or not).
    volatile float multiplicand = 0.0f, multiplier = 0.0f;

    float productOf (float a, float b)
    {
        multiplicand = a;
        multiplier = b;
        return multiplicand * multiplier;
    }
}

TEST (AudioThreadScope, FlushesSubnormalsToZeroAndRestoresTheCallersMode)
{
    const auto smallestNormal = std::numeric_limits<float>::min();
    ASSERT_GT (productOf (smallestNormal, 0.5f), 0.0f) << "the test runs with subnormals enabled";

    {
        const juce::ScopedNoDenormals noDenormals;
        EXPECT_EQ (productOf (smallestNormal, 0.5f), 0.0f);
        EXPECT_EQ (productOf (-smallestNormal, 0.25f), 0.0f);
        EXPECT_EQ (productOf (smallestNormal, 2.0f), smallestNormal * 2.0f) << "normal results are untouched";
    }

    EXPECT_GT (productOf (smallestNormal, 0.5f), 0.0f);
}
