/*
 * Tests ModulationMatrix, whose template counts are audio sources, control sources, audio
 * destinations and control destinations, in that order. Sources and destinations are wired through
 * pointer arrays. Routes sit in tables indexed [destination][source], each holding a weight and an
 * enabled flag. processAudioDestinations and processControlDestinations sum the enabled, weighted
 * sources into each destination.
 */
#include "dsp/ModulationMatrix.h"

#include <gtest/gtest.h>

namespace orbo
{
namespace
{

constexpr size_t blockSize = 8;

/** A channel of memory for a port. */
struct Port
{
    // Cleared so that samples nobody writes read as zero.
    Port() { buffer.clear(); }
    juce::dsp::AudioBlock<float> block() { return juce::dsp::AudioBlock<float> (buffer); }
    juce::AudioBuffer<float> buffer { 1, (int) blockSize };
};

TEST (ModulationMatrix, SumsWeightedAudioAndControlSourcesIntoAnAudioDestination)
{
    ModulationMatrix<2, 1, 1, 0> matrix;
    Port a, b, d;
    ModulationOutput sourceA { true, a.block() }, sourceB { true, b.block() };
    ModulationInput destination { true, d.block(), 0.0f, 1.0f };
    ModulationValue control;
    for (size_t i = 0; i < blockSize; ++i)
    {
        sourceA.write (i, (float) i);
        sourceB.write (i, 1.0f);
    }
    control.value = 0.25f;

    matrix.audioSources = { &sourceA, &sourceB };
    matrix.controlSources = { &control };
    matrix.audioDestinations = { &destination };
    // Worked sum per sample: 2 × i from source A, nothing from the disabled B, and 4 × 0.25 = 1
    // from the control, so sample 3 reads 7.
    matrix.audioToAudio[0][0] = { {}, nullptr, 2.0f, true };
    matrix.audioToAudio[0][1] = { {}, nullptr, -1.0f, false }; // disabled: no contribution
    matrix.controlToAudio[0][0] = { {}, nullptr, 4.0f, true };

    matrix.processAudioDestinations (blockSize);
    for (size_t i = 0; i < blockSize; ++i)
        EXPECT_FLOAT_EQ (destination[i], 2.0f * (float) i + 1.0f) << i;
    EXPECT_FALSE (destination.constant) << "an audio source moves the block";
}

TEST (ModulationMatrix, RampsAPerSampleControlSourceAndStepsTheOthers)
{
    for (const bool perSample : { true, false })
    {
        ModulationMatrix<0, 1, 1, 0> matrix;
        Port d;
        ModulationInput destination { true, d.block(), 0.0f, 1.0f };
        ModulationValue control;
        // Four samples at 48 kHz, so a per-sample jump from 0 to 1 climbs by 0.25 per sample and
        // arrives at sample 3.
        control.rampSeconds = 4.0 / 48000.0;
        control.perSample = perSample;
        control.prepare (48000.0);
        matrix.controlSources = { &control };
        matrix.audioDestinations = { &destination };
        matrix.controlToAudio[0][0] = { {}, nullptr, 1.0f, true };

        control.value = 1.0f;
        matrix.processAudioDestinations (blockSize);
        const std::array<float, blockSize> ramped { 0.25f, 0.5f, 0.75f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f };
        for (size_t i = 0; i < blockSize; ++i)
            EXPECT_FLOAT_EQ (destination[i], perSample ? ramped[i] : 1.0f) << i;
        EXPECT_EQ (destination.constant, ! perSample) << "a running per-sample ramp moves the block";

        matrix.processAudioDestinations (blockSize);
        EXPECT_TRUE (destination.constant) << "the ramp has ended";
    }
}

TEST (ModulationMatrix, ControlDestinationTakesTheLastAudioSampleAndAnnouncesOnlyChanges)
{
    ModulationMatrix<1, 1, 0, 1> matrix;
    Port a;
    ModulationOutput source { true, a.block() };
    ModulationValue control;
    ModulationTarget destination;
    matrix.audioSources = { &source };
    matrix.controlSources = { &control };
    matrix.controlDestinations = { &destination };
    // The control destination takes 0.5 × the audio source's last sample plus 1 × the control: 0.5
    // × 1 + 0.25 = 0.75 on the second call. The third call gives the same value and announces
    // nothing.
    matrix.audioToControl[0][0] = { {}, nullptr, 0.5f, true };
    matrix.controlToControl[0][0] = { {}, nullptr, 1.0f, true };

    std::vector<float> announced;
    auto connection = destination.changed.connect ([&] (float x) { announced.push_back (x); });

    matrix.processControlDestinations (blockSize); // all zero: equal to the last announced 0
    source.write (blockSize - 1, 1.0f);
    control.value = 0.25f;
    matrix.processControlDestinations (blockSize);
    matrix.processControlDestinations (blockSize);

    EXPECT_EQ (announced, std::vector<float> { 0.75f });
    EXPECT_FLOAT_EQ (destination.target, 0.75f); // jumps: no ramp before the first prepare
}

TEST (ModulationMatrix, SkipsUnwiredSourcesAndDestinations)
{
    ModulationMatrix<1, 1, 1, 1> matrix;
    // Routes are enabled but no source or destination is wired; both calls must still return.
    matrix.audioToAudio[0][0].enabled = matrix.controlToAudio[0][0].enabled = true;
    matrix.audioToControl[0][0].enabled = matrix.controlToControl[0][0].enabled = true;
    matrix.processAudioDestinations (blockSize);
    matrix.processControlDestinations (blockSize);

    Port d;
    ModulationInput destination { true, d.block(), 0.0f, 1.0f };
    matrix.audioDestinations = { &destination };
    // Now a destination is wired, but there are still no sources, so it receives zero.
    matrix.processAudioDestinations (blockSize);
    EXPECT_EQ (destination[0], 0.0f);
}

} // namespace
} // namespace orbo
