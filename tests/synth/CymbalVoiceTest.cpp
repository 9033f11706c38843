/*
 * Checks that CymbalVoice::filterLayers, which runs the Cymbal's tones, noise, cross-fader, strike
 * and filter together, gives the same output bit for bit as running each module on its own in
 * turn. Two identical Layers sets read one shared modulation buffer; random block lengths, held or
 * moving modulations and occasional noise-level changes go to both. After each block, the output
 * and the oscillator phases of both paths must match.
 */
#include "synth/CymbalVoice.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

namespace orbo::vintor
{
namespace
{

constexpr double sampleRate = 48000.0;
constexpr int maximumBlock = 300;

// Compares bit patterns rather than float values, so the two paths must agree exactly, including
// the sign of zero.
std::uint32_t bitsOf (float x)
{
    std::uint32_t bits;
    std::memcpy (&bits, &x, sizeof bits);
    return bits;
}

/** The Cymbal's band-pass layers as the voice sets them up, their modulations read from shared
    buffers: tone 2's pitch (cents), the cross-fader's position and the filter's cutoff. */
struct Layers
{
    // Tone 2 and the strike both take their pitch from channel 0 of the modulations, the
    // cross-fader's position comes from channel 1 and the cutoff from channel 2.
    explicit Layers (juce::AudioBuffer<float>& modulations)
    {
        const juce::dsp::ProcessSpec mono { sampleRate, (juce::uint32) maximumBlock, 1 };
        for (auto [tone, hz] : { std::pair { &tone1, 700.0f }, std::pair { &tone2, 700.0f * 1.2468892f }, std::pair { &strikeOscillator, 700.0f } })
        {
            tone->parameters.frequency.value = hz;
            tone->parameters.level.value = 0.125f; // ramps from 1 over the first blocks
            tone->maximumFrequency = 2500.0f;
            tone->prepare (mono);
        }
        for (auto* tone : { &tone2, &strikeOscillator })
            tone->pitchModulation = { true, juce::dsp::AudioBlock<float> (modulations).getSingleChannelBlock (0), -1200.0f, 1200.0f };

        noise.parameters.level.value = 0.35f;
        noise.parameters.prepareSmoothing (sampleRate);

        crossFader.parameters.prepareSmoothing (sampleRate);
        crossFader.positionModulation = { true, juce::dsp::AudioBlock<float> (modulations).getSingleChannelBlock (1), -1.0f, 1.0f };

        filter.parameters.kind.value = VAFilter::stateVariable;
        filter.parameters.output.value = dsp::FilterOutput::bandPass2;
        filter.parameters.cutoff.value = 3000.0f;
        filter.parameters.resonance.value = 0.3f;
        filter.cutoffLimits = { 550.0f, 9000.0f };
        filter.cutoffModulation = { true, juce::dsp::AudioBlock<float> (modulations).getSingleChannelBlock (2), 550.0f, 9000.0f };
        filter.prepare (mono);
    }

    CymbalVoice::SquareOscillator tone1, tone2, strikeOscillator;
    NoiseOscillator noise;
    CrossFader crossFader;
    VAFilter filter;
};

TEST (CymbalVoice, FilteringTheLayersTogetherGivesWhatTheModulesGiveOneAfterTheOther)
{
    // Which modulations move sample by sample (else they hold a value over the block); the held
    // blocks go through the filter's loop together, the others one module after the other. The
    // noise's level changes now and then: while it ramps, the noise is written before.
    struct Case
    {
        bool pitchMoves, positionMoves, cutoffMoves;
    };
    // Nothing moving, each modulation moving alone, and all three moving.
    const Case cases[] = { { false, false, false }, { true, false, false }, { false, true, false }, { false, false, true }, { true, true, true } };

    for (const auto& c : cases)
    {
        juce::AudioBuffer<float> modulations (3, maximumBlock);
        // Both sets are built the same way from the same buffer, so any difference in output comes
        // only from how the modules are run.
        Layers together (modulations), alone (modulations);
        juce::AudioBuffer<float> a (6, maximumBlock), b (6, maximumBlock); // tone 1, tone 2, noise, strike, sum, output
        a.clear();
        b.clear();

        // The fixed seed makes every run the same. The held values are drawn on every block,
        // moving or not, so each case gets the same sequence of block lengths.
        std::mt19937 random (19);
        std::uniform_int_distribution<int> length (1, maximumBlock);
        std::uniform_real_distribution<float> uniform (-1.0f, 1.0f);

        int position = 0;
        // Runs until at least 24,000 samples, half a second at 48 kHz, have been compared.
        for (int blockIndex = 0; position < 24000; ++blockIndex)
        {
            const auto n = length (random);
            // Every third block moves what the case moves; the others hold one value.
            const auto moving = blockIndex % 3 == 0;
            // Held values lie within ±0.02 for pitch, ±0.5 for position, and 0.1 to 0.9 for
            // cutoff.
            const float held[] = { 0.02f * uniform (random), 0.5f * uniform (random), 0.5f + 0.4f * uniform (random) };
            for (int i = 0; i < n; ++i)
            {
                const auto t = (float) (position + i);
                modulations.setSample (0, i, moving && c.pitchMoves ? 0.01f * std::sin (t * 0.003f) : held[0]);
                modulations.setSample (1, i, moving && c.positionMoves ? std::sin (t * 0.002f) : held[1]);
                modulations.setSample (2, i, moving && c.cutoffMoves ? 0.5f + 0.4f * std::sin (t * 0.001f) : held[2]);

                // Every fifth block writes the same random strike signal into channel 3 of both
                // buffers.
                const auto strike = blockIndex % 5 == 0 ? 0.2f * uniform (random) : 0.0f;
                a.setSample (3, i, strike);
                b.setSample (3, i, strike);
            }
            // Every seventh block sets both noise levels in one assignment to a value between 0.2
            // and 0.5.
            if (blockIndex % 7 == 0)
                together.noise.parameters.level.value = alone.noise.parameters.level.value = 0.2f + 0.3f * std::abs (uniform (random));

            juce::dsp::AudioBlock<float> blockA (a), blockB (b);
            const auto channel = [n] (juce::dsp::AudioBlock<float> block, int index)
            { return block.getSingleChannelBlock ((size_t) index).getSubBlock (0, (size_t) n); };

            // The strike is silent here: its phase only steps, inside the filter's loop where its pitch holds.
            auto strikeSteps = together.strikeOscillator.skipOrHold ((size_t) n);
            // The combined path writes noise, tone 1 and tone 2 into channels 2, 0 and 1 and the
            // filtered result into channel 5. It reads the strike from channel 3.
            CymbalVoice::filterLayers ({ together.tone1, together.tone2, together.noise, together.crossFader, together.filter },
                                       a.getReadPointer (3), strikeSteps, channel (blockA, 2), channel (blockA, 0), channel (blockA, 1),
                                       channel (blockA, 5));
            // The strike's skipped steps are only settled when filterLayers left some to finish.
            if (strikeSteps.has_value())
                together.strikeOscillator.finishSkipping (*strikeSteps, (size_t) n);

            using Replacing = juce::dsp::ProcessContextReplacing<float>;
            // The reference path runs the same steps one after the other: tones summed into
            // channel 4, cross-faded against the noise into 5, then the strike added and the
            // filter run in place.
            alone.strikeOscillator.skipWaveform ((size_t) n);
            auto noiseBlock = channel (blockB, 2);
            alone.noise.process (Replacing (noiseBlock));
            auto tone1Block = channel (blockB, 0), tone2Block = channel (blockB, 1);
            alone.tone1.process (Replacing (tone1Block));
            alone.tone2.process (Replacing (tone2Block));
            juce::FloatVectorOperations::add (b.getWritePointer (4), b.getReadPointer (0), b.getReadPointer (1), n);
            alone.crossFader.process ({ b.getReadPointer (2), b.getReadPointer (4), b.getWritePointer (5) }, 0, n);
            juce::FloatVectorOperations::add (b.getWritePointer (5), b.getReadPointer (3), n);
            alone.filter.updateParameters();
            alone.filter.process (channel (blockB, 5), false);

            for (int i = 0; i < n; ++i)
                ASSERT_EQ (bitsOf (a.getSample (5, i)), bitsOf (b.getSample (5, i)))
                    << "pitch " << c.pitchMoves << ", position " << c.positionMoves << ", cutoff " << c.cutoffMoves << ": sample " << position + i;
            // The phases must match as well, so both paths enter the next block from the same
            // oscillator state.
            ASSERT_EQ (together.tone1.core.phase, alone.tone1.core.phase);
            ASSERT_EQ (together.tone2.core.phase, alone.tone2.core.phase);
            ASSERT_EQ (together.strikeOscillator.core.phase, alone.strikeOscillator.core.phase);
            // Advances the time that the moving sines read, so they carry on smoothly across block
            // boundaries.
            position += n;
        }
    }
}

} // namespace
} // namespace orbo::vintor
