#include "synth/SnareVoice.h"

#include <gtest/gtest.h>

namespace orbo::vintor
{
namespace
{

/** The Snare's noise layers as it builds them: white noise at -4 dB into a low-pass at 9 kHz, pink
    noise at -6 dB into a high-pass at 120 Hz, prepared at 48 kHz. */
struct NoiseLayersFixture
{
    NoiseLayersFixture()
    {
        white.parameters.type.value = NoiseOscillator::whiteNoise;
        white.parameters.level.value = 0.63f;
        pink.parameters.type.value = NoiseOscillator::pinkNoise;
        pink.parameters.level.value = 0.5f;
        const juce::dsp::ProcessSpec mono { 48000.0, 512, 1 };
        for (auto* noise : { &white, &pink })
            noise->parameters.prepareSmoothing (mono.sampleRate);
        for (auto [filter, output, cutoff] : { std::tuple { &lowPass, (int) dsp::FilterOutput::lowPass1, 9000.0f },
                                               std::tuple { &highPass, (int) dsp::FilterOutput::highPass1, 120.0f } })
        {
            filter->parameters.kind.value = VAFilter::firstOrder;
            filter->parameters.output.value = output;
            filter->parameters.cutoff.value = cutoff;
            filter->prepare (mono);
        }
    }

    SnareVoice::NoiseLayers layers() { return { white, lowPass, pink, highPass }; }

    NoiseOscillator white, pink;
    VAFilter lowPass, highPass;
};

// The Snare's noise layers give what the noises' process() and then the filters' processTogether()
// give, whether their samples are heard or, unheard, only moved on (the reverb block then
// cleared): through blocks of 1, odd and long lengths, while the levels and cutoffs still glide.
TEST (SnareVoice, NoiseLayersGiveWhatTheirModulesGiveHeardOrNot)
{
    NoiseLayersFixture snare, modules;
    juce::AudioBuffer<float> actual (2, 512), expected (2, 512);
    int block = 0;
    for (const int length : { 1, 37, 512, 3, 255, 512, 512, 64, 1, 300, 2 })
    {
        const auto heard = block++ % 3 != 2;
        const auto scope = "block " + std::to_string (block) + (heard ? ", heard" : ", unheard");
        const auto n = (size_t) length;
        auto actualBlock = juce::dsp::AudioBlock<float> (actual).getSubBlock (0, n);
        auto expectedBlock = juce::dsp::AudioBlock<float> (expected).getSubBlock (0, n);

        SnareVoice::renderNoiseSources (snare.layers(), actualBlock.getSingleChannelBlock (0), actualBlock.getSingleChannelBlock (1), heard);

        using Replacing = juce::dsp::ProcessContextReplacing<float>;
        auto expectedNoise = expectedBlock.getSingleChannelBlock (0), expectedReverb = expectedBlock.getSingleChannelBlock (1);
        modules.white.process (Replacing (expectedNoise));
        modules.pink.process (Replacing (expectedReverb));
        modules.lowPass.updateParameters();
        modules.highPass.updateParameters();
        VAFilter::processTogether (modules.lowPass, expectedNoise, modules.highPass, expectedReverb);

        for (int i = 0; i < length; ++i)
        {
            if (heard)
                ASSERT_EQ (actual.getSample (0, i), expected.getSample (0, i)) << scope << ", noise layer, sample " << i;
            ASSERT_EQ (actual.getSample (1, i), heard ? expected.getSample (1, i) : 0.0f) << scope << ", reverb layer, sample " << i;
        }
    }
}

} // namespace
} // namespace orbo::vintor
