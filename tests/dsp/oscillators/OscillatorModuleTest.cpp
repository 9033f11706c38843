#include "dsp/oscillators/ImpulseOscillator.h"
#include "dsp/modulation/LowFrequencyOscillator.h"
#include "dsp/oscillators/Oscillator.h"
#include "dsp/oscillators/KickOscillatorCore.h"
#include "dsp/oscillators/VASineWaveOscillatorCore.h"
#include "dsp/Spectrum.h"

#include <gtest/gtest.h>

#include <cstring>

namespace orbo
{
namespace
{

constexpr double sampleRate = 48000.0;
constexpr int blockSize = 256;

/** The VA sine's peak, found on the waveform itself (its triangle moves it off phase 0.25). */
float vaSinePeak()
{
    vintor::VASineWaveOscillatorCore core;
    double peak = 0.0;
    for (int i = 0; i < 100000; ++i)
        peak = std::max (peak, core.valueAt (i / 100000.0));
    return (float) peak;
}

/** Frequency from the mean spacing of upward zero crossings. */
double measuredFrequency (const std::vector<float>& x)
{
    std::vector<double> crossings;
    for (size_t i = 1; i < x.size(); ++i)
        if (x[i - 1] < 0.0f && x[i] >= 0.0f)
            crossings.push_back ((double) i - x[i] / (x[i] - x[i - 1]));
    return (double) (crossings.size() - 1) * sampleRate / (crossings.back() - crossings.front());
}

/** Runs an oscillator module for n samples in blocks. */
template <typename Module>
std::vector<float> run (Module& oscillator, int n)
{
    juce::AudioBuffer<float> buffer (1, blockSize);
    std::vector<float> result;
    for (; n > 0; n -= blockSize)
    {
        juce::dsp::AudioBlock<float> block (buffer);
        oscillator.process (juce::dsp::ProcessContextReplacing<float> (block));
        result.insert (result.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + blockSize);
    }
    return result;
}

TEST (Oscillator, TracksTheNoteWithDetuneOrUsesItsFrequency)
{
    Oscillator<vintor::VASineWaveOscillatorCore> oscillator;
    oscillator.prepare ({ sampleRate, blockSize, 1 });
    oscillator.parameters.trackNote.value = true;

    const struct { int note; float detune; double expected; } cases[] = {
        { 64, 0.0f, 440.0 }, { 36, 0.0f, 87.307058 }, { 76, 0.0f, 880.0 }, { 64, 100.0f, 466.163762 },
    };
    for (auto c : cases)
    {
        oscillator.note = c.note;
        oscillator.parameters.detune.value = c.detune;
        const auto x = run (oscillator, 48000);
        EXPECT_NEAR (oscillator.getBaseFrequency(), c.expected, 1.0e-4);
        EXPECT_NEAR (measuredFrequency (x), c.expected, c.expected * 1.0e-3) << c.note;
    }

    oscillator.parameters.trackNote.value = false;
    oscillator.parameters.frequency.value = 300.0f;
    EXPECT_NEAR (measuredFrequency (run (oscillator, 48000)), 300.0, 0.3);
}

TEST (Oscillator, PitchModulationInCentsIsLimitedToTheFrequencyRange)
{
    juce::AudioBuffer<float> modulation (1, blockSize);
    juce::FloatVectorOperations::fill (modulation.getWritePointer (0), 1.0f, blockSize);

    for (auto [maximum, expected] : { std::pair { 20480.0f, 600.0 }, { 500.0f, 500.0 } })
    {
        Oscillator<vintor::VASineWaveOscillatorCore> oscillator;
        oscillator.prepare ({ sampleRate, blockSize, 1 });
        oscillator.parameters.frequency.value = 300.0f;
        oscillator.maximumFrequency = maximum;
        oscillator.pitchModulation = { true, juce::dsp::AudioBlock<float> (modulation), 0.0f, 1200.0f };
        EXPECT_NEAR (measuredFrequency (run (oscillator, 48000)), expected, expected * 1.0e-3);
    }
}

TEST (Oscillator, ShapeDrivesTheWaveshaperAndCompensatesTheGain)
{
    const auto shaped = [] (float shape)
    {
        Oscillator<vintor::VASineWaveOscillatorCore> oscillator;
        oscillator.prepare ({ sampleRate, blockSize, 1 });
        oscillator.noise.parameters.type.value = NoiseOscillator::silence;
        oscillator.shape.value = shape;
        oscillator.parameters.frequency.value = 100.0f;
        oscillator.waveshaper = [] (float x) noexcept { return x; }; // a straight line shows the gains
        const auto x = run (oscillator, 4800);
        return *std::max_element (x.end() - 960, x.end());
    };

    const auto peak = shaped (0.0f);
    EXPECT_NEAR (peak, vaSinePeak(), 1.0e-3); // 0 dB: the unamplified waveform
    // +36 dB in, 1 - 2 log2 36 = -9.34 dB out
    EXPECT_NEAR (shaped (1.0f) / peak, std::pow (10.0f, (36.0f + 1.0f - 2.0f * std::log2 (36.0f)) / 20.0f), 1.0e-3);
}

TEST (Oscillator, KeptShapeGainsAreThoseOfTheirShapeAndModulation)
{
    // Each block asks for the gains of its shape and modulation; a kept pair must be the pair
    // computed afresh, also when a value returns after others and for zeros of either sign.
    using Gains = Oscillator<vintor::VASineWaveOscillatorCore>::ShapeGains;
    const std::pair<float, float> sequence[] = { { 0.0f, 0.0f }, { 0.0f, 0.0f }, { 0.5f, 0.0f }, { 0.5f, 0.0f }, { 0.5f, 0.25f },
                                                 { 0.0f, 0.0f }, { -0.0f, 0.0f }, { 0.0f, -0.0f }, { 1.0f, -0.75f }, { 0.5f, 0.25f },
                                                 { 1.0f, 1.0f }, { 0.0f, -1.0f }, { 0.001f, 0.0f }, { 0.001f, 0.0f } };
    Gains kept;
    for (const auto& [shape, modulation] : sequence)
    {
        const auto actual = kept.of (shape, modulation), expected = Gains::compute (shape, modulation);
        EXPECT_EQ (std::memcmp (&actual.input, &expected.input, sizeof (float)), 0) << shape << " + " << modulation;
        EXPECT_EQ (std::memcmp (&actual.output, &expected.output, sizeof (float)), 0) << shape << " + " << modulation;
    }
}

TEST (Oscillator, AdvancingSilentlyMovesOnLikeProcessingExceptTheCore)
{
    // Ramps running (a new level and a new shape) and the noise layer in the middle of a pair:
    // after one rendered and one silent block, both oscillators restart their cores and must
    // continue alike.
    Oscillator<vintor::KickOscillatorCore> rendered, silent;
    juce::AudioBuffer<float> buffer (1, blockSize);
    for (auto* oscillator : { &rendered, &silent })
    {
        oscillator->prepare ({ sampleRate, blockSize, 1 });
        oscillator->parameters.frequency.value = 60.0f;
        auto piece = juce::dsp::AudioBlock<float> (buffer).getSubBlock (0, 37);
        oscillator->process (juce::dsp::ProcessContextReplacing<float> (piece));
        oscillator->parameters.level.value = 0.5f;
        oscillator->shape.value = 0.7f;
    }

    auto piece = juce::dsp::AudioBlock<float> (buffer).getSubBlock (0, 101);
    rendered.process (juce::dsp::ProcessContextReplacing<float> (piece));
    silent.advanceSilently (101);

    rendered.core.resetPhase();
    silent.core.resetPhase();
    const auto expected = run (rendered, 2 * blockSize);
    const auto actual = run (silent, 2 * blockSize);
    for (size_t i = 0; i < expected.size(); ++i)
        ASSERT_EQ (actual[i], expected[i]) << i;
}

TEST (Oscillator, SkippingTheSquaresWaveformKeepsItsPhaseAndRampsRunning)
{
    // A pitch modulation that moves, or holds (the frequency is then set once), while the level
    // and pulse-width ramps run through the skipped block.
    for (const bool moving : { true, false })
    {
        Oscillator<dsp::SquareWaveOscillatorCore> rendered, skipped;
        juce::AudioBuffer<float> buffer (1, blockSize), modulation (1, blockSize);
        for (int i = 0; i < blockSize; ++i)
            modulation.setSample (0, i, moving ? (float) i / (float) blockSize : 0.3f);

        for (auto* oscillator : { &rendered, &skipped })
        {
            oscillator->prepare ({ sampleRate, blockSize, 1 });
            oscillator->parameters.frequency.value = 1000.0f;
            oscillator->pitchModulation = { true, juce::dsp::AudioBlock<float> (modulation), 0.0f, 700.0f };
            auto piece = juce::dsp::AudioBlock<float> (buffer).getSubBlock (0, 29);
            oscillator->process (juce::dsp::ProcessContextReplacing<float> (piece));
            oscillator->parameters.level.value = 0.25f;
            oscillator->core.parameters.pulseWidth.value = 0.3f;
        }

        auto piece = juce::dsp::AudioBlock<float> (buffer).getSubBlock (0, 201);
        rendered.process (juce::dsp::ProcessContextReplacing<float> (piece));
        skipped.skipWaveform (201);

        const auto expected = run (rendered, 2 * blockSize);
        const auto actual = run (skipped, 2 * blockSize);
        for (size_t i = 0; i < expected.size(); ++i)
            ASSERT_EQ (actual[i], expected[i]) << (moving ? "moving" : "held") << " pitch, sample " << i;
    }
}

TEST (Oscillator, SquareBlocksOfAHeldFrequencyMatchTheCoreSampleBySample)
{
    // A narrow pulse above an eighth of the rate (the two-sample correction), its width ramp
    // running through the first block and settled in the later ones, in odd block lengths.
    for (const double frequency : { 440.0, 7000.0 })
    {
        Oscillator<dsp::SquareWaveOscillatorCore> oscillator;
        dsp::SquareWaveOscillatorCore core;
        oscillator.prepare ({ sampleRate, blockSize, 1 });
        core.setSampleRate (sampleRate);
        oscillator.parameters.frequency.value = (float) frequency;
        oscillator.core.parameters.pulseWidth.value = core.parameters.pulseWidth.value = 0.3f;

        juce::AudioBuffer<float> buffer (1, blockSize);
        for (const int length : { 200, 77, 256, 1, 131 })
        {
            auto piece = juce::dsp::AudioBlock<float> (buffer).getSubBlock (0, (size_t) length);
            oscillator.process (juce::dsp::ProcessContextReplacing<float> (piece));

            core.updateParameters();
            for (int i = 0; i < length; ++i)
            {
                core.setFrequency (frequency);
                ASSERT_EQ (buffer.getSample (0, i), (float) core.nextSample()) << frequency << " Hz, sample " << i;
            }
        }
    }
}

TEST (Oscillator, KickCoreBlocksOfAHeldFrequencyMatchTheCoreSampleBySample)
{
    // The half-speed first quarter cycle ends inside a block; the core's output is read before
    // the noise layer and the shape stage.
    Oscillator<vintor::KickOscillatorCore> oscillator;
    oscillator.prepare ({ sampleRate, blockSize, 1 });
    oscillator.parameters.frequency.value = 150.0f;
    juce::AudioBuffer<float> buffer (1, blockSize), coreOutput (1, blockSize);
    oscillator.preShapeOutput = { true, juce::dsp::AudioBlock<float> (coreOutput) };

    auto core = oscillator.core;
    oscillator.core.resetPhase();
    core.resetPhase();
    for (const int length : { 13, 256, 100, 1, 200 })
    {
        auto piece = juce::dsp::AudioBlock<float> (buffer).getSubBlock (0, (size_t) length);
        oscillator.process (juce::dsp::ProcessContextReplacing<float> (piece));

        for (int i = 0; i < length; ++i)
        {
            core.setFrequency (150.0);
            ASSERT_EQ (coreOutput.getSample (0, i), (float) core.nextSample()) << "sample " << i;
        }
    }
    EXPECT_FALSE (oscillator.core.halfSpeedStart);
}

/** Runs a module under frequency and pitch modulations that move every sample, in odd block
    lengths, and checks the core's output (before noise and shape) against a bare core given the
    same per-sample frequency: (base + Hz) x 2^(cents / 1200), limited. */
template <typename Core>
void expectModulatedBlocksMatchTheCore (double frequency, float pulseWidth)
{
    Oscillator<Core> oscillator;
    oscillator.prepare ({ sampleRate, blockSize, 1 });
    oscillator.parameters.frequency.value = (float) frequency;
    oscillator.maximumFrequency = 9000.0f;
    juce::AudioBuffer<float> buffer (1, blockSize), coreOutput (1, blockSize), hz (1, blockSize), cents (1, blockSize);
    oscillator.frequencyModulation = { true, juce::dsp::AudioBlock<float> (hz), 0.0f, 50.0f };
    oscillator.pitchModulation = { true, juce::dsp::AudioBlock<float> (cents), -1200.0f, 1200.0f };
    oscillator.preShapeOutput = { true, juce::dsp::AudioBlock<float> (coreOutput) };

    Core core;
    core.setSampleRate (sampleRate);
    if constexpr (std::is_same_v<Core, dsp::SquareWaveOscillatorCore>)
        oscillator.core.parameters.pulseWidth.value = core.parameters.pulseWidth.value = pulseWidth;
    oscillator.core.resetPhase();
    core.resetPhase();

    int t = 0;
    for (const int length : { 37, 256, 1, 100, 255, 64 })
    {
        // A decaying pitch sweep with a wobble, and a held stretch in the middle of a block.
        for (int i = 0; i < length; ++i, ++t)
        {
            hz.setSample (0, i, (float) std::sin (t * 0.01));
            cents.setSample (0, i, t % 300 < 40 ? 0.25f : (float) std::exp (-t / 200.0) + 0.1f * (float) std::sin (t * 0.003));
        }

        auto piece = juce::dsp::AudioBlock<float> (buffer).getSubBlock (0, (size_t) length);
        oscillator.process (juce::dsp::ProcessContextReplacing<float> (piece));

        core.updateParameters();
        for (int i = 0; i < length; ++i)
        {
            auto f = frequency + (double) (50.0f * hz.getSample (0, i));
            if (const auto c = 2400.0f * cents.getSample (0, i); c != 0.0f)
                f *= std::exp2 ((double) c / 1200.0);
            core.setFrequency (juce::jlimit (20.0, 9000.0, f));
            // The module takes its powers of 2 from the vector library, within an ulp of the C
            // library's (which one depends on the processor): the samples agree within 1e-6.
            ASSERT_NEAR (coreOutput.getSample (0, i), (float) core.nextSample(), 1.0e-6f) << frequency << " Hz, block of " << length << ", sample " << i;
        }
    }
}

TEST (Oscillator, ModulatedBlocksMatchTheCoreSampleBySample)
{
    // The Kick core's half-speed quarter ends inside a block; the square runs a width ramp
    // through its first block, then both saw corrections (below and above an eighth of the rate).
    expectModulatedBlocksMatchTheCore<vintor::KickOscillatorCore> (150.0, 0.5f);
    expectModulatedBlocksMatchTheCore<vintor::VASineWaveOscillatorCore> (440.0, 0.5f);
    expectModulatedBlocksMatchTheCore<dsp::SquareWaveOscillatorCore> (440.0, 0.3f);
    expectModulatedBlocksMatchTheCore<dsp::SquareWaveOscillatorCore> (5500.0, 0.5f);
}

TEST (Oscillator, SquareInstancesHaveNoNoiseAndNoShapeStage)
{
    Oscillator<dsp::SquareWaveOscillatorCore> oscillator;
    oscillator.prepare ({ sampleRate, blockSize, 1 });
    oscillator.parameters.frequency.value = 100.0f;
    oscillator.shape.value = 1.0f;
    auto x = run (oscillator, 4800);
    for (auto& v : x)
        v = std::abs (v);
    std::nth_element (x.begin(), x.begin() + (long) x.size() / 2, x.end());
    EXPECT_NEAR (x[x.size() / 2], 0.97f, 1.0e-5); // the plateau of the square, untouched
}

TEST (LowFrequencyOscillator, BlocksOfAHeldFrequencyMatchTheCoreSampleBySample)
{
    // A pitch modulation that holds over each block but changes between them, after the depth
    // ramp of the first block.
    juce::AudioBuffer<float> out (1, blockSize), pitchInput (1, blockSize);
    LowFrequencyOscillator<vintor::VASineWaveOscillatorCore> lfo;
    lfo.prepare ({ sampleRate, blockSize, 1 });
    lfo.parameters.depth.value = 0.8f;
    lfo.parameters.frequency.value = 7.0f;
    lfo.output = { true, juce::dsp::AudioBlock<float> (out) };
    lfo.pitchModulation = { true, juce::dsp::AudioBlock<float> (pitchInput), 0.0f, 1200.0f };
    lfo.process (false, blockSize);

    auto core = lfo.core;
    for (const float pitch : { 0.25f, -0.5f, 0.0f })
    {
        juce::FloatVectorOperations::fill (pitchInput.getWritePointer (0), pitch, blockSize);
        lfo.process (false, blockSize);

        core.updateParameters();
        const auto cents = 1200.0f * pitch;
        const auto frequency = cents != 0.0f ? 7.0 * std::exp2 ((double) cents / 1200.0) : 7.0;
        for (int i = 0; i < blockSize; ++i)
        {
            core.setFrequency (frequency);
            ASSERT_EQ (out.getSample (0, i), (float) core.nextSample() * (0.8f * 0.8f)) << pitch << ", sample " << i;
        }
    }
}

TEST (LowFrequencyOscillator, ModulatedBlocksMatchTheCoreSampleBySample)
{
    // Frequency, pitch and depth modulations that move every sample, in odd block lengths; the
    // depth modulation pushes the depth below 0 at times (silence).
    juce::AudioBuffer<float> out (1, blockSize), hz (1, blockSize), cents (1, blockSize), depth (1, blockSize);
    LowFrequencyOscillator<vintor::VASineWaveOscillatorCore> lfo;
    lfo.prepare ({ sampleRate, blockSize, 1 });
    lfo.parameters.frequency.value = 7.0f;
    lfo.output = { true, juce::dsp::AudioBlock<float> (out) };
    lfo.frequencyModulation = { true, juce::dsp::AudioBlock<float> (hz), 0.0f, 5.0f };
    lfo.pitchModulation = { true, juce::dsp::AudioBlock<float> (cents), 0.0f, 1200.0f };
    lfo.depthModulation = { true, juce::dsp::AudioBlock<float> (depth), 0.0f, -1.5f }; // a width of -1.5

    vintor::VASineWaveOscillatorCore core;
    core.setSampleRate (sampleRate);
    int t = 0;
    for (const int length : { 100, 1, 256, 33, 255 })
    {
        for (int i = 0; i < length; ++i, ++t)
        {
            hz.setSample (0, i, (float) std::sin (t * 0.02));
            cents.setSample (0, i, (float) std::cos (t * 0.005));
            depth.setSample (0, i, 0.5f + 0.5f * (float) std::sin (t * 0.03));
        }
        lfo.process (false, (size_t) length);

        for (int i = 0; i < length; ++i)
        {
            auto f = 7.0 + (double) (5.0f * hz.getSample (0, i));
            if (const auto c = 1200.0f * cents.getSample (0, i); c != 0.0f)
                f *= std::exp2 ((double) c / 1200.0);
            core.setFrequency (juce::jlimit ((double) 0.02f, 20.0, f));
            const auto a = juce::jlimit (0.0f, 1.0f, 1.0f - 1.5f * depth.getSample (0, i));
            ASSERT_EQ (out.getSample (0, i), (float) core.nextSample() * (std::abs (a) * a)) << "block of " << length << ", sample " << i;
        }
    }
}

TEST (LowFrequencyOscillator, AdvancingSilentlyLeavesZerosMarkedAsOneValue)
{
    // An unheard block writes +0 and marks the output as one value; zeros still there from the last
    // such block are not written again, so every call after a block with sound must write them.
    struct Step
    {
        bool silent;
        size_t length;
    };
    const Step steps[] = { { false, blockSize }, { true, 100 }, { true, 100 }, { true, blockSize }, { false, 33 },
                           { true, blockSize }, { true, 7 }, { false, blockSize }, { true, blockSize } };

    juce::AudioBuffer<float> out (1, blockSize);
    LowFrequencyOscillator<vintor::VASineWaveOscillatorCore> lfo;
    lfo.prepare ({ sampleRate, blockSize, 1 });
    lfo.parameters.frequency.value = 20.0f;
    lfo.output = { true, juce::dsp::AudioBlock<float> (out) };

    for (const auto& step : steps)
    {
        const auto index = &step - steps;
        if (step.silent)
            lfo.advanceSilently (step.length);
        else
            lfo.process (false, step.length);

        EXPECT_EQ (lfo.output.constant, step.silent) << "step " << index;
        float magnitude = 0.0f;
        for (size_t i = 0; i < step.length; ++i)
        {
            const auto x = out.getSample (0, (int) i);
            magnitude = std::max (magnitude, std::abs (x));
            if (step.silent)
            {
                ASSERT_TRUE (x == 0.0f && ! std::signbit (x)) << "step " << index << ", sample " << i << ": " << x;
            }
        }
        if (! step.silent)
        {
            EXPECT_GT (magnitude, 0.0f) << "step " << index;
        }
    }
}

TEST (LowFrequencyOscillator, ScalesTheCoreByDepthSquaredAndSilencesBelowZeroDepth)
{
    juce::AudioBuffer<float> out (1, blockSize), depthInput (1, blockSize);
    const auto peak = [&] (float depth, float depthModulation)
    {
        LowFrequencyOscillator<vintor::VASineWaveOscillatorCore> lfo;
        lfo.prepare ({ sampleRate, blockSize, 1 });
        lfo.parameters.depth.value = depth;
        lfo.parameters.frequency.value = 10.0f;
        lfo.output = { true, juce::dsp::AudioBlock<float> (out) };
        juce::FloatVectorOperations::fill (depthInput.getWritePointer (0), depthModulation, blockSize);
        lfo.depthModulation = { true, juce::dsp::AudioBlock<float> (depthInput), 0.0f, 1.0f };

        float result = 0.0f;
        for (int block = 0; block < 40; ++block)
        {
            lfo.process (false, blockSize);
            for (int i = 0; i < blockSize && block > 0; ++i) // after the first block's depth ramp
                result = std::max (result, std::abs (out.getSample (0, i)));
        }
        return result;
    };

    const auto full = peak (1.0f, 0.0f);
    EXPECT_NEAR (full, vaSinePeak(), 1.0e-3);
    EXPECT_NEAR (peak (0.5f, 0.0f), 0.25f * full, 1.0e-3);
    EXPECT_EQ (peak (0.0f, -0.5f), 0.0f);
}

TEST (ImpulseOscillator, PlaysLengthOfOneCycleAfterEachTriggerOnly)
{
    ImpulseOscillator impulse;
    impulse.prepare ({ sampleRate, blockSize, 1 });
    impulse.frequency.value = 380.0f;
    impulse.startPhase.value = 0.5f;
    impulse.length.value = 0.5f;
    impulse.width.value = 0.9f;

    juce::AudioBuffer<float> buffer (1, blockSize);
    const auto render = [&]
    {
        buffer.clear();
        juce::dsp::AudioBlock<float> block (buffer);
        impulse.process (juce::dsp::ProcessContextReplacing<float> (block));
        int last = -1;
        for (int i = 0; i < blockSize; ++i)
            if (buffer.getSample (0, i) != 0.0f)
                last = i;
        return last;
    };

    EXPECT_EQ (render(), -1); // idle until triggered
    impulse.trigger (1.0f);
    // half a cycle of 380 Hz at 48 kHz: 63.2 samples
    EXPECT_NEAR (render(), 63, 1);
    EXPECT_FALSE (impulse.isActive());
    EXPECT_EQ (render(), -1);

    impulse.trigger (0.5f);
    EXPECT_NEAR (render(), 63, 1);
    EXPECT_LE (buffer.getMagnitude (0, blockSize), 0.25f * 1.0f); // velocity 0.5 -> amplitude 0.25
}

} // namespace
} // namespace orbo

namespace orbo
{
namespace
{

TEST (Oscillator, WorksThroughBlocksLongerThanPrepared)
{
    const auto render = [] (juce::uint32 preparedSize)
    {
        Oscillator<vintor::KickOscillatorCore> oscillator;
        oscillator.prepare ({ 48000.0, preparedSize, 1 });
        oscillator.parameters.frequency.value = 60.0f;
        oscillator.shape.value = 0.5f;
        juce::AudioBuffer<float> buffer (1, 1000);
        juce::dsp::AudioBlock<float> block (buffer);
        oscillator.process (juce::dsp::ProcessContextReplacing<float> (block));
        return buffer;
    };

    const auto whole = render (1000);
    const auto pieces = render (64);
    for (int i = 0; i < 1000; ++i)
        ASSERT_EQ (pieces.getSample (0, i), whole.getSample (0, i)) << i;
}

} // namespace
} // namespace orbo
