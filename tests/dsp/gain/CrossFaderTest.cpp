/*
 * Checks that CrossFader gives the same result when its destination is one of its own sources. Two
 * faders with identical position and modulation blend the same nine samples. One writes into a
 * separate array and the other into the first or the second source, and every sample must be
 * equal. The cases cover no modulation, held modulation and modulation moving 0.2 per sample.
 */
#include "dsp/gain/CrossFader.h"

#include <gtest/gtest.h>

namespace orbo
{
namespace
{

TEST (CrossFader, BlendsIntoEitherSourceAsIntoABlockOfItsOwn)
{
    // Held position without modulation, held modulation, and a modulation that moves per sample.
    struct Case
    {
        bool connected, moving;
    };
    for (const auto& [connected, moving] : { Case { false, false }, Case { true, false }, Case { true, true } })
        for (const int into : { 0, 1 }) // the destination is the first source, then the second
        {
            constexpr int n = 9;
            juce::AudioBuffer<float> modulation (1, n);
            for (int i = 0; i < n; ++i)
                modulation.setSample (0, i, moving ? -0.8f + 0.2f * (float) i : 0.3f);

            CrossFader inPlace, apart;
            for (auto* fader : { &inPlace, &apart })
            {
                // resetRamp (0) makes -0.25 take effect at once in both faders.
                fader->parameters.position.resetRamp (0);
                fader->parameters.position.value = -0.25f;
                fader->positionModulation = { connected, juce::dsp::AudioBlock<float> (modulation), -1.0f, 1.0f };
            }

            float sources[2][n], separate[n];
            for (int i = 0; i < n; ++i)
            {
                sources[0][i] = 0.1f * (float) i - 0.3f;
                sources[1][i] = 0.9f - 0.15f * (float) i;
            }
            apart.process ({ sources[0], sources[1], separate }, 0, n);
            inPlace.process ({ sources[0], sources[1], sources[into] }, 0, n);

            for (int i = 0; i < n; ++i)
                EXPECT_EQ (sources[into][i], separate[i]) << "into source " << into << ", modulation " << connected << moving << ", sample " << i;
        }
}

} // namespace
} // namespace orbo
