#include "dsp/NoiseOscillator.h"

#include <gtest/gtest.h>

namespace orbo
{
namespace
{

// Writing a block while taking another generator's deferred steps along gives what process()
// writes, and leaves that generator where advancing it would: for the streamed kinds, at a
// steady or a ramping level (where the steps ride in the loop), and for another kind (where they
// are left to settle()), in block lengths of 1, odd and long.
TEST (NoiseOscillator, WritingWithDeferredStepsAlongGivesWhatProcessGives)
{
    struct Case
    {
        int type;
        bool ramping;
    };
    const Case cases[] = { { NoiseOscillator::pinkNoise, false }, { NoiseOscillator::whiteNoise, false },
                           { NoiseOscillator::pinkNoise, true }, { NoiseOscillator::gaussianWhiteNoise, false } };

    for (const auto& c : cases)
    {
        NoiseOscillator writer, reference, deferredOwner, advanced;
        for (auto* noise : { &writer, &reference })
        {
            noise->parameters.type.value = c.type;
            noise->parameters.level.value = 0.5f;
            noise->parameters.prepareSmoothing (48000.0);
        }
        for (auto* noise : { &deferredOwner, &advanced })
        {
            noise->parameters.type.value = NoiseOscillator::pinkNoise;
            noise->parameters.prepareSmoothing (48000.0);
        }

        DeferredNoiseSteps steps;
        juce::AudioBuffer<float> actual (1, 300), expected (1, 300);
        int block = 0;
        for (const int length : { 1, 37, 300, 3, 255 })
        {
            if (c.ramping && block++ % 2 == 0)
                for (auto* noise : { &writer, &reference })
                    noise->parameters.level.value *= 1.5f;

            const auto n = (size_t) length;
            deferredOwner.advance (n, steps);
            advanced.advance (n);
            auto actualBlock = juce::dsp::AudioBlock<float> (actual).getSubBlock (0, n);
            auto expectedBlock = juce::dsp::AudioBlock<float> (expected).getSubBlock (0, n);
            writer.process (juce::dsp::ProcessContextReplacing<float> (actualBlock), steps);
            reference.process (juce::dsp::ProcessContextReplacing<float> (expectedBlock));
            steps.settle();

            for (int i = 0; i < length; ++i)
                ASSERT_EQ (actual.getSample (0, i), expected.getSample (0, i)) << "type " << c.type << ", block of " << length;

            // The owner's generator continues where advancing would have left it.
            deferredOwner.process (juce::dsp::ProcessContextReplacing<float> (actualBlock));
            advanced.process (juce::dsp::ProcessContextReplacing<float> (expectedBlock));
            for (int i = 0; i < length; ++i)
                ASSERT_EQ (actual.getSample (0, i), expected.getSample (0, i)) << "type " << c.type << ", owner, block of " << length;
        }
    }
}

} // namespace
} // namespace orbo
