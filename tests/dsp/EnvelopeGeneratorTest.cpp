#include "dsp/EnvelopeGenerator.h"

#include <gtest/gtest.h>

#include <array>

#include <cmath>
#include <random>
#include <vector>

namespace orbo
{
namespace
{

/** An envelope with both outputs connected, prepared at 48 kHz. */
struct EnvelopeFixture
{
    static constexpr double sampleRate = 48000.0;
    static constexpr int blockSize = 64;

    EnvelopeFixture()
    {
        buffer.clear();
        envelope.output.connected = true;
        envelope.output.block = juce::dsp::AudioBlock<float> (buffer).getSingleChannelBlock (0);
        envelope.signedOutput.connected = true;
        envelope.signedOutput.block = juce::dsp::AudioBlock<float> (buffer).getSingleChannelBlock (1);
    }

    void prepare() { envelope.prepare ({ sampleRate, (juce::uint32) blockSize, 1 }); }

    /** Runs n samples one block at a time and returns the chosen output. */
    std::vector<float> run (int n, bool signedValues = false)
    {
        std::vector<float> result;
        while (n > 0)
        {
            const auto count = std::min (n, blockSize);
            auto block = juce::dsp::AudioBlock<float> (buffer).getSubBlock (0, (size_t) count);
            envelope.process (false, block);
            const auto* data = buffer.getReadPointer (signedValues ? 1 : 0);
            result.insert (result.end(), data, data + count);
            n -= count;
        }
        return result;
    }

    juce::AudioBuffer<float> buffer { 2, blockSize };
    EnvelopeGenerator envelope;
};

int firstIndexWhere (const std::vector<float>& v, std::function<bool (float)> predicate)
{
    for (size_t i = 0; i < v.size(); ++i)
        if (predicate (v[i]))
            return (int) i;
    return -1;
}

TEST (EnvelopeGenerator, SegmentsTakeExactlyTheirTimeInSamples)
{
    // attack 10 ms and release 20 ms at 48 kHz: 480 and 960 samples
    EnvelopeFixture f;
    auto& p = f.envelope.parameters;
    p.attack.value = 0.01f;
    p.release.value = 0.02f;
    p.mode.value = 0;
    f.prepare();

    f.envelope.noteOn (1.0);
    const auto attack = f.run (600);
    EXPECT_LT (attack[478], 1.0f);
    EXPECT_FLOAT_EQ (attack[479], 1.0f); // the 480th sample reaches the peak

    // mode 0 releases straight from the peak; sample 480 is the first release sample
    auto release = f.run (1000);
    release.insert (release.begin(), attack.begin() + 480, attack.end());
    const auto silent = firstIndexWhere (release, [] (float x) { return x == 0.0f; });
    EXPECT_NEAR (silent, 959, 1);
    EXPECT_TRUE (f.envelope.isIdle());
}

TEST (EnvelopeGenerator, HoldKeepsThePeakForHoldTimesSampleRateSamples)
{
    EnvelopeFixture f;
    auto& p = f.envelope.parameters;
    p.hold.value = 0.01f; // 480 samples
    p.release.value = 0.01f;
    p.mode.value = 0;
    f.prepare();

    f.envelope.noteOn (1.0);
    const auto out = f.run (1000);
    // attack 0 reaches the peak on the first sample; the peak sample and the hold together
    // last 480 samples (0.01f x 48000 is just below 480, so the hold ramp has 479 steps)
    for (int i = 0; i < 480; ++i)
        ASSERT_FLOAT_EQ (out[(size_t) i], 1.0f) << i;
    EXPECT_LT (out[480], 1.0f);
}

TEST (EnvelopeGenerator, SustainHoldsAtSustainTimesAmountSquaredTimesLevel)
{
    EnvelopeFixture f;
    auto& p = f.envelope.parameters;
    p.attack.value = 0.001f;
    p.decay.value = 0.01f;
    p.sustain.value = 0.5f;
    p.amount.value = 0.8f;
    p.mode.value = 1;
    f.prepare();

    f.envelope.noteOn (0.5);
    const auto out = f.run (2000);
    EXPECT_FLOAT_EQ (out.back(), 0.5f * 0.64f * 0.5f);
    EXPECT_EQ (f.envelope.stage, EnvelopeGenerator::sustainStage);

    f.envelope.noteOff();
    EXPECT_EQ (f.envelope.stage, EnvelopeGenerator::releaseStage);
}

TEST (EnvelopeGenerator, NegativeAmountGivesANegativeSignedOutputAndNoPositiveOutput)
{
    EnvelopeFixture f;
    auto& p = f.envelope.parameters;
    p.amount.value = -1.0f;
    p.release.value = 0.01f;
    p.mode.value = 0;
    f.prepare();
    f.run (200); // the amount ramps from its initial 1 to -1 first

    f.envelope.noteOn (1.0);
    const auto clamped = f.run (64);
    const auto* signedValues = f.buffer.getReadPointer (1);
    EXPECT_FLOAT_EQ (signedValues[0], -1.0f);
    for (auto x : clamped)
        EXPECT_EQ (x, 0.0f);
}

TEST (EnvelopeGenerator, ModeZeroReleasesFromThePeakEvenWithTheGateOpen)
{
    EnvelopeFixture f;
    auto& p = f.envelope.parameters;
    p.decay.value = 0.01f;
    p.sustain.value = 0.5f;
    p.release.value = 0.01f;
    p.mode.value = 0;
    f.prepare();

    f.envelope.noteOn (1.0);
    f.run (2000);
    EXPECT_TRUE (f.envelope.isIdle());
    EXPECT_TRUE (f.envelope.gate);
}

TEST (EnvelopeGenerator, NoteOffModeOneLetsTheAttackFinishButReleasesDuringDecay)
{
    EnvelopeFixture f;
    auto& p = f.envelope.parameters;
    p.attack.value = 0.01f;
    p.decay.value = 0.1f;
    p.sustain.value = 0.2f;
    p.release.value = 0.01f;
    p.noteOffMode.value = 1;
    p.mode.value = 1;
    f.prepare();

    f.envelope.noteOn (1.0);
    f.run (100);
    f.envelope.noteOff();
    EXPECT_EQ (f.envelope.stage, EnvelopeGenerator::attackStage);
    const auto out = f.run (380);
    EXPECT_FLOAT_EQ (out.back(), 1.0f); // reached the peak, then released
    EXPECT_EQ (f.envelope.stage, EnvelopeGenerator::releaseStage);

    f.envelope.noteOn (1.0);
    f.run (600);
    EXPECT_EQ (f.envelope.stage, EnvelopeGenerator::decayStage);
    f.envelope.noteOff();
    f.run (1);
    EXPECT_EQ (f.envelope.stage, EnvelopeGenerator::releaseStage);
}

TEST (EnvelopeGenerator, RetriggerModeOneKeepsARunningEnvelopeButTakesTheNewLevel)
{
    EnvelopeFixture f;
    auto& p = f.envelope.parameters;
    p.attack.value = 0.01f;
    p.retriggerMode.value = 1;
    p.mode.value = 1;
    f.prepare();

    f.envelope.noteOn (1.0);
    f.run (1000);
    EXPECT_EQ (f.envelope.stage, EnvelopeGenerator::sustainStage);
    f.envelope.noteOn (0.5);
    EXPECT_EQ (f.envelope.stage, EnvelopeGenerator::sustainStage);
    EXPECT_FLOAT_EQ (f.run (1).back(), 0.5f);
}

TEST (EnvelopeGenerator, LinearCurveMakesTheReleaseFallCloserToAStraightLine)
{
    // Halfway through the release a linear fall would be at 0.5 of the peak.
    const auto valueHalfwayThroughRelease = [] (int curve)
    {
        EnvelopeFixture f;
        auto& p = f.envelope.parameters;
        p.release.value = 0.02f;
        p.mode.value = 0;
        p.curve.value = curve;
        f.prepare();
        f.envelope.noteOn (1.0);
        return f.run (1 + 480).back();
    };

    const auto exponential = valueHalfwayThroughRelease (0);
    const auto moreLinear = valueHalfwayThroughRelease (1);
    EXPECT_LT (exponential, 0.1f);
    EXPECT_GT (moreLinear, exponential);
    EXPECT_NEAR (moreLinear, 0.2f, 0.1f);
}

TEST (EnvelopeGenerator, ReleaseModulationSpansTheRangeAndRetriggersStartFromTheCurrentValue)
{
    EnvelopeFixture f;
    auto& p = f.envelope.parameters;
    p.release.value = 0.0f;
    p.mode.value = 0;

    juce::AudioBuffer<float> modulation (1, EnvelopeFixture::blockSize);
    juce::FloatVectorOperations::fill (modulation.getWritePointer (0), 0.5f, EnvelopeFixture::blockSize);
    f.envelope.releaseModulation = { true, juce::dsp::AudioBlock<float> (modulation), 0.0f, 0.02f };
    f.prepare();

    // release = 0 + 0.02 x 0.5 = 10 ms = 480 samples
    f.envelope.noteOn (1.0);
    const auto out = f.run (600);
    EXPECT_GT (out[470], 0.0f);
    EXPECT_NEAR (firstIndexWhere (out, [] (float x) { return x == 0.0f; }), 480, 1);
}

TEST (EnvelopeGenerator, DecayToSilenceProducesNoSubnormals)
{
    for (const bool denormalsFlushed : { false, true })
    {
        std::unique_ptr<juce::ScopedNoDenormals> noDenormals;
        if (denormalsFlushed)
            noDenormals = std::make_unique<juce::ScopedNoDenormals>();

        EnvelopeFixture f;
        auto& p = f.envelope.parameters;
        p.attack.value = 0.001f;
        p.release.value = 2.0f;
        p.mode.value = 0;
        f.prepare();
        f.envelope.noteOn (1.0);

        for (auto x : f.run (48000 * 3))
            ASSERT_NE (std::fpclassify (x), FP_SUBNORMAL);
        EXPECT_EQ (f.envelope.value, 0.0);
    }
}

TEST (EnvelopeGenerator, PreparingTwiceAtTheSameRateDoesNotResetTheRamps)
{
    EnvelopeFixture f;
    f.prepare();
    auto& p = f.envelope.parameters;
    p.amount.value = 0.0f;
    f.envelope.updateParameters();
    ASSERT_TRUE (p.amount.isRamping());
    f.prepare();
    EXPECT_TRUE (p.amount.isRamping());
}

TEST (EnvelopeGenerator, OnlyABlockSpentAtRestIsMarkedAsHoldingOneValue)
{
    // Readers take sample 0 of a marked block for all of them, so a block in which the envelope
    // moves, even for one sample at its end or start, must not be marked.
    EnvelopeFixture f;
    auto& p = f.envelope.parameters;
    p.attack.value = 0.001f;
    p.release.value = 0.002f;
    p.mode.value = 0;
    p.amount.value = -0.5f;
    f.prepare();

    const auto process = [&f] {
        f.run (EnvelopeFixture::blockSize);
        EXPECT_EQ (f.envelope.output.constant, f.envelope.signedOutput.constant);
        return f.envelope.output.constant;
    };

    for (int block = 0; block < 3; ++block)
        process(); // the amount ramps from its initial 1 to -0.5 meanwhile
    EXPECT_TRUE (process()) << "at rest, nothing moving";
    f.envelope.noteOn (1.0);
    bool sawRest = false;
    for (int block = 0; block < 10 && ! sawRest; ++block)
    {
        const auto wasIdle = f.envelope.isIdle();
        sawRest = process();
        EXPECT_EQ (sawRest, wasIdle) << "block " << block;
        if (sawRest)
            for (int i = 0; i < EnvelopeFixture::blockSize; ++i)
                ASSERT_EQ (f.buffer.getSample (1, i), f.buffer.getSample (1, 0)) << i;
    }
    EXPECT_TRUE (sawRest) << "the release ends within the run";

    f.envelope.process (true, juce::dsp::AudioBlock<float> (f.buffer));
    EXPECT_FALSE (f.envelope.output.constant) << "a bypassed envelope writes nothing";
}

TEST (EnvelopeGenerator, AtRestItsOutputsHoldItsValueWhateverLayBeyondOrMovedBetweenBlocks)
{
    // At rest an envelope leaves alone outputs that still hold its value from the block before;
    // each step changes how much must hold it, which value (0 or -0) or where the outputs are.
    struct Step
    {
        int length;
        float amount;
        bool newMemory;
    };
    const Step steps[] = {
        { 16, 1.0f, false },
        { 16, 1.0f, false },
        { 64, 1.0f, false },  // longer than what held it
        { 64, -1.0f, false }, // the outputs become -0
        { 64, -1.0f, false },
        { 64, -1.0f, true },
        { 8, -1.0f, true },   // back to the first memory
    };

    EnvelopeFixture f;
    f.prepare();
    juce::AudioBuffer<float> other { 2, EnvelopeFixture::blockSize };
    auto* buffer = &f.buffer;
    int writtenHere = 0, writtenThere = 0;

    for (const auto& step : steps)
    {
        const auto index = &step - steps;
        f.envelope.parameters.amount.value = step.amount;
        if (step.newMemory)
        {
            buffer = buffer == &f.buffer ? &other : &f.buffer;
            f.envelope.output.block = juce::dsp::AudioBlock<float> (*buffer).getSingleChannelBlock (0);
            f.envelope.signedOutput.block = juce::dsp::AudioBlock<float> (*buffer).getSingleChannelBlock (1);
        }

        // Whatever lies in the outputs beyond what the envelope wrote into them (nothing else
        // writes into an envelope's outputs).
        auto& written = buffer == &f.buffer ? writtenHere : writtenThere;
        for (int channel = 0; channel < 2; ++channel)
            for (int i = written; i < EnvelopeFixture::blockSize; ++i)
                buffer->setSample (channel, i, 5.0f);
        written = std::max (written, step.length);

        for (int block = 0; block < 4; ++block) // the amount ramps to its new value meanwhile
            f.envelope.process (false, juce::dsp::AudioBlock<float> (*buffer).getSubBlock (0, (size_t) step.length));

        ASSERT_TRUE (f.envelope.isIdle());
        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < step.length; ++i)
            {
                const auto x = buffer->getSample (channel, i);
                ASSERT_EQ (x, 0.0f) << "step " << index << ", channel " << channel << ", sample " << i;
                ASSERT_EQ (std::signbit (x), step.amount < 0.0f) << "step " << index << ", channel " << channel << ", sample " << i;
            }
    }
}

TEST (EnvelopeGenerator, EnvelopesProcessedTogetherMatchEachProcessedAlone)
{
    // Three envelopes in different stages, one with a release modulation that moves (so it is
    // not steady): together they must give what each gives on its own.
    struct Set
    {
        Set()
        {
            for (size_t e = 0; e < fixtures.size(); ++e)
            {
                auto& p = fixtures[e].envelope.parameters;
                p.attack.value = 0.001f * (float) (e + 1);
                p.hold.value = e == 1 ? 0.002f : 0.0f;
                p.release.value = 0.004f * (float) (e + 1);
                p.mode.value = 0;
                p.curve.value = (int) e % 2;
                fixtures[e].prepare();
            }

            auto& modulated = fixtures[2].envelope;
            modulation.clear();
            for (int i = 0; i < EnvelopeFixture::blockSize; ++i)
                modulation.setSample (0, i, (float) i / EnvelopeFixture::blockSize);
            modulated.releaseModulation = { true, juce::dsp::AudioBlock<float> (modulation), 0.0f, 0.01f };
        }

        std::array<EnvelopeFixture, 3> fixtures;
        juce::AudioBuffer<float> modulation { 1, EnvelopeFixture::blockSize };
    };

    Set alone, together;
    for (int block = 0; block < 40; ++block)
    {
        if (block == 0 || block == 12)
            for (auto* set : { &alone, &together })
                for (auto& f : set->fixtures)
                    f.envelope.noteOn (0.8);
        if (block == 3)
            for (auto* set : { &alone, &together })
                for (auto& f : set->fixtures)
                    f.envelope.noteOff();

        auto length = juce::dsp::AudioBlock<float> (alone.fixtures[0].buffer);
        for (auto& f : alone.fixtures)
            f.envelope.process (false, juce::dsp::AudioBlock<float> (f.buffer));
        auto& t = together.fixtures;
        EnvelopeGenerator::processTogether ({ &t[0].envelope, &t[1].envelope, &t[2].envelope }, length);

        for (size_t e = 0; e < 3; ++e)
            for (int channel = 0; channel < 2; ++channel)
                for (int i = 0; i < EnvelopeFixture::blockSize; ++i)
                    ASSERT_EQ (together.fixtures[e].buffer.getSample (channel, i), alone.fixtures[e].buffer.getSample (channel, i))
                        << "block " << block << ", envelope " << e << ", sample " << i;
    }
}

TEST (EnvelopeGenerator, AnySplitIntoBlocksGivesTheSampleBySampleOutput)
{
    // Blocks of one sample run every sample through the general path; longer blocks take the
    // steady path, the closed form of a resting block, or the general path while a ramp runs or
    // a modulation moves. Changes of amount, sustain and modulation land at the same samples.
    struct Run
    {
        Run()
        {
            auto& p = f.envelope.parameters;
            p.attack.value = 0.002f;
            p.hold.value = 0.001f;
            p.decay.value = 0.004f;
            p.sustain.value = 0.5f;
            p.release.value = 0.006f;
            f.prepare();

            f.envelope.amountModulation = { true, juce::dsp::AudioBlock<float> (modulation).getSingleChannelBlock (0), 0.0f, 1.0f };
            f.envelope.releaseModulation = { true, juce::dsp::AudioBlock<float> (modulation).getSingleChannelBlock (1), 0.0f, 0.01f };
        }

        /** Sample `start` onwards for n samples, as one block. */
        void process (int start, int n)
        {
            for (int i = 0; i < n; ++i)
            {
                const auto t = start + i;
                // Amount modulation that holds for a while, then moves per sample, then holds.
                modulation.setSample (0, i, t < 700 ? -0.2f : t < 900 ? -0.2f + 0.001f * (float) (t - 700) : 0.0f);
                modulation.setSample (1, i, t < 2000 ? 0.0f : 0.3f);
            }
            modulation.clear (0, n, EnvelopeFixture::blockSize - n);
            f.envelope.process (false, juce::dsp::AudioBlock<float> (f.buffer).getSubBlock (0, (size_t) n));
            for (int channel = 0; channel < 2; ++channel)
                for (int i = 0; i < n; ++i)
                    out[(size_t) channel].push_back (f.buffer.getSample (channel, i));
        }

        EnvelopeFixture f;
        juce::AudioBuffer<float> modulation { 2, EnvelopeFixture::blockSize };
        std::array<std::vector<float>, 2> out;
    };

    const std::vector<int> events { 100, 400, 1200, 1500, 2600, 4000 };
    const auto runAll = [&events] (Run& run, std::function<int()> nextLength)
    {
        for (int t = 0, e = 0; t < 4000;)
        {
            if (t == 100 || t == 2600)
                run.f.envelope.noteOn (t == 100 ? 0.9 : 0.4);
            if (t == 1200)
                run.f.envelope.noteOff();
            if (t == 400)
                run.f.envelope.parameters.amount.value = -0.7f;   // a ramp, and a negative amount
            if (t == 1500)
                run.f.envelope.parameters.sustain.value = 0.8f;

            while (events[(size_t) e] <= t)
                ++e;
            const auto n = std::min ({ nextLength(), events[(size_t) e] - t, EnvelopeFixture::blockSize });
            run.process (t, n);
            t += n;
        }
    };

    Run single, blocks;
    runAll (single, [] { return 1; });
    std::mt19937 random (7);
    runAll (blocks, [&random] { return std::uniform_int_distribution<int> (1, EnvelopeFixture::blockSize) (random); });

    for (size_t channel = 0; channel < 2; ++channel)
        for (size_t i = 0; i < single.out[channel].size(); ++i)
            ASSERT_EQ (blocks.out[channel][i], single.out[channel][i]) << "output " << channel << ", sample " << i;

    EXPECT_GT (*std::max_element (single.out[0].begin(), single.out[0].end()), 0.5f);
    EXPECT_LT (*std::min_element (single.out[1].begin(), single.out[1].end()), -0.2f);
}

} // namespace
} // namespace orbo
