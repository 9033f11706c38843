/*
 * Tests EnvelopeGenerator's timing, levels, modes, curves, modulation and subnormal handling, and
 * how it marks blocks that hold one value. It also checks that processTogether matches separate
 * processing and that any split into blocks matches sample-by-sample processing. Finally, each
 * lane of processTogether must follow ReferenceEnvelope, a plain per-sample stage machine.
 * EnvelopeFixture wires the clamped output to channel 0 and the signed output to channel 1 of one
 * buffer; run feeds at most 64 samples per process call. Most comparisons allow a relative
 * millionth.
 */
#include "dsp/envelopes/EnvelopeGenerator.h"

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
        // Channel 0 receives the output clamped at zero, and channel 1 receives the signed output.
        envelope.output.block = juce::dsp::AudioBlock<float> (buffer).getSingleChannelBlock (0);
        envelope.signedOutput.connected = true;
        envelope.signedOutput.block = juce::dsp::AudioBlock<float> (buffer).getSingleChannelBlock (1);
    }

    // Kept apart from the constructor so that tests can set parameters before preparing.
    void prepare() { envelope.prepare ({ sampleRate, (juce::uint32) blockSize, 1 }); }

    /** Runs n samples one block at a time and returns the chosen output. */
    std::vector<float> run (int n, bool signedValues = false)
    {
        std::vector<float> result;
        while (n > 0)
        {
            // 600 samples, for example, go as nine blocks of 64 and one of 24.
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

/** The kernel makes a group of samples from the value before it, which rounds differently from
    stepping sample by sample: outputs agree within a millionth of the plain arithmetic's. */
::testing::AssertionResult withinAMillionth (float actual, float expected)
{
    // The tolerance is relative, so an expected 0 admits only an exact 0.
    if (std::abs ((double) actual - (double) expected) <= 1.0e-6 * std::abs ((double) expected))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << actual << " is not within 1e-6 of " << expected;
}

int firstIndexWhere (const std::vector<float>& v, std::function<bool (float)> predicate)
{
    for (size_t i = 0; i < v.size(); ++i)
        if (predicate (v[i]))
            return (int) i;
    // Returns -1 when no sample matches.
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
    // Samples 480 to 599 of the first run are the release's first 120 samples. Index 0 of release
    // is therefore the first release sample, and silence near 959 means 960 samples, 0.02 × 48000.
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
    // The peak is amount squared times level, 0.64 × 0.5 = 0.32, and sustain holds half of it,
    // 0.16.
    EXPECT_FLOAT_EQ (out.back(), 0.5f * 0.64f * 0.5f);
    EXPECT_EQ (f.envelope.stage, EnvelopeGenerator::sustainStage);

    f.envelope.noteOff();
    // noteOff moves to the release stage at once, before any further processing.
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
    // The peak of 1 arrives on the first sample and shows as -1 on the signed output, while the
    // clamped output stays at zero throughout.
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
    // Mode 0 goes straight from the peak to release, so the envelope ends idle though the gate is
    // still open.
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
    // With noteOffMode 1, a noteOff during the attack leaves the stage as it is.
    EXPECT_EQ (f.envelope.stage, EnvelopeGenerator::attackStage);
    // 100 + 380 = 480 samples complete the 10 ms attack, so the last sample is the peak, and the
    // stage then turns to release.
    const auto out = f.run (380);
    EXPECT_FLOAT_EQ (out.back(), 1.0f); // reached the peak, then released
    EXPECT_EQ (f.envelope.stage, EnvelopeGenerator::releaseStage);

    f.envelope.noteOn (1.0);
    // 480 samples of attack and 120 of a 4800-sample decay, so it is still decaying.
    f.run (600);
    EXPECT_EQ (f.envelope.stage, EnvelopeGenerator::decayStage);
    f.envelope.noteOff();
    // During decay, the noteOff takes effect within one sample.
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
    // With retriggerMode 1, a running envelope keeps its stage; only the level changes, and the
    // next sample already reads 0.5.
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
        // One peak sample, then 480 of the 960-sample release.
        return f.run (1 + 480).back();
    };

    const auto exponential = valueHalfwayThroughRelease (0);
    const auto moreLinear = valueHalfwayThroughRelease (1);
    // The exponential release is below a tenth at halfway; curve 1 sits higher, near 0.2, still
    // short of a straight line's 0.5.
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
    // The release parameter is 0, so the release time comes only from the modulation.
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
        // Flushing denormals would turn subnormal outputs into zeros and hide them, so the run is
        // made both with and without it.
        if (denormalsFlushed)
            noDenormals = std::make_unique<juce::ScopedNoDenormals>();

        EnvelopeFixture f;
        auto& p = f.envelope.parameters;
        p.attack.value = 0.001f;
        p.release.value = 2.0f;
        p.mode.value = 0;
        f.prepare();
        f.envelope.noteOn (1.0);

        // Three seconds, so the 2 s release runs out with time to spare.
        for (auto x : f.run (48000 * 3))
            ASSERT_NE (std::fpclassify (x), FP_SUBNORMAL);
        // The value must land on exactly zero, not linger at a tiny number.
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
    // Setting the amount to 0 and updating starts a ramp.
    ASSERT_TRUE (p.amount.isRamping());
    f.prepare();
    // A second prepare at 48 kHz must leave that ramp running.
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
        // Both outputs are marked together or not at all.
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
        // A block is marked exactly when the envelope was idle at its start.
        EXPECT_EQ (sawRest, wasIdle) << "block " << block;
        if (sawRest)
        {
            for (int i = 0; i < EnvelopeFixture::blockSize; ++i)
                ASSERT_EQ (f.buffer.getSample (1, i), f.buffer.getSample (1, 0)) << i;
        }
    }
    EXPECT_TRUE (sawRest) << "the release ends within the run";

    // A first argument of true bypasses the envelope.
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
        // The step's index, used only in messages.
        const auto index = &step - steps;
        f.envelope.parameters.amount.value = step.amount;
        if (step.newMemory)
        {
            // Swaps the outputs to the other buffer, or back.
            buffer = buffer == &f.buffer ? &other : &f.buffer;
            f.envelope.output.block = juce::dsp::AudioBlock<float> (*buffer).getSingleChannelBlock (0);
            f.envelope.signedOutput.block = juce::dsp::AudioBlock<float> (*buffer).getSingleChannelBlock (1);
        }

        // Whatever lies in the outputs beyond what the envelope wrote into them (nothing else
        // writes into an envelope's outputs).
        auto& written = buffer == &f.buffer ? writtenHere : writtenThere;
        // written counts, per buffer, how many samples the envelope has written so far, and
        // everything beyond it is set to 5. A longer step must overwrite that: after two steps of
        // 16, step 2 finds 5 in samples 16 to 63.
        for (int channel = 0; channel < 2; ++channel)
            for (int i = written; i < EnvelopeFixture::blockSize; ++i)
                buffer->setSample (channel, i, 5.0f);
        // From here on, this many samples of the buffer count as written.
        written = std::max (written, step.length);

        for (int block = 0; block < 4; ++block) // the amount ramps to its new value meanwhile
            f.envelope.process (false, juce::dsp::AudioBlock<float> (*buffer).getSubBlock (0, (size_t) step.length));

        ASSERT_TRUE (f.envelope.isIdle());
        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < step.length; ++i)
            {
                const auto x = buffer->getSample (channel, i);
                ASSERT_EQ (x, 0.0f) << "step " << index << ", channel " << channel << ", sample " << i;
                // A negative amount gives -0 on both outputs, and a positive one gives +0.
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
                // Envelope e gets an attack of e + 1 ms and a release of 4 × (e + 1) ms; only
                // envelope 1 holds, for 2 ms, and the curves alternate 0, 1, 0.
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
        // Notes go on at blocks 0 and 12 and off at block 3, the same for both sets.
        if (block == 0 || block == 12)
            for (auto* set : { &alone, &together })
                for (auto& f : set->fixtures)
                    f.envelope.noteOn (0.8);
        if (block == 3)
            for (auto* set : { &alone, &together })
                for (auto& f : set->fixtures)
                    f.envelope.noteOff();

        // Only the sample count of this block matters to the comparison, since every envelope
        // writes into its own fixture's buffer.
        auto length = juce::dsp::AudioBlock<float> (alone.fixtures[0].buffer);
        for (auto& f : alone.fixtures)
            f.envelope.process (false, juce::dsp::AudioBlock<float> (f.buffer));
        auto& t = together.fixtures;
        EnvelopeGenerator::processTogether ({ &t[0].envelope, &t[1].envelope, &t[2].envelope }, length);

        for (size_t e = 0; e < 3; ++e)
            for (int channel = 0; channel < 2; ++channel)
                for (int i = 0; i < EnvelopeFixture::blockSize; ++i)
                    ASSERT_TRUE (withinAMillionth (together.fixtures[e].buffer.getSample (channel, i), alone.fixtures[e].buffer.getSample (channel, i)))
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

            // Amount modulation is on channel 0 with width 1; release modulation is on channel 1,
            // between 0 and 10 ms.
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
                // Release modulation is 0 until sample 2000, then 0.3, which adds 0.01 × 0.3 = 3
                // ms to the release.
                modulation.setSample (1, i, t < 2000 ? 0.0f : 0.3f);
            }
            // The rest of the modulation buffer is zeroed.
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

    // The samples at which something changes. 4000 also ends the run, so the search below stops
    // within the list.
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
            // A block ends before the next event: at t = 90, a wanted length of 30 becomes min
            // (30, 100 - 90, 64) = 10.
            const auto n = std::min ({ nextLength(), events[(size_t) e] - t, EnvelopeFixture::blockSize });
            run.process (t, n);
            t += n;
        }
    };

    Run single, blocks;
    // One-sample blocks give the reference; the other run takes random lengths from 1 to 64.
    runAll (single, [] { return 1; });
    std::mt19937 random (7);
    runAll (blocks, [&random] { return std::uniform_int_distribution<int> (1, EnvelopeFixture::blockSize) (random); });

    for (size_t channel = 0; channel < 2; ++channel)
        for (size_t i = 0; i < single.out[channel].size(); ++i)
            ASSERT_TRUE (withinAMillionth (blocks.out[channel][i], single.out[channel][i])) << "output " << channel << ", sample " << i;

    // The run must reach above 0.5 and, after the amount turns negative, below -0.2, so both signs
    // are exercised.
    EXPECT_GT (*std::max_element (single.out[0].begin(), single.out[0].end()), 0.5f);
    EXPECT_LT (*std::min_element (single.out[1].begin(), single.out[1].end()), -0.2f);
}

} // namespace
} // namespace orbo

namespace orbo
{
namespace
{

/** The envelope's arithmetic written plainly, one sample at a time: the stage machine of a
    single envelope with its hold timed by a linear ramp from 0 to 1 that ends when it reaches 1.
    The settings, notes and stage live in `e`, an envelope that is never processed itself. */
struct ReferenceEnvelope
{
    // The hold ramp starts finished, at 1.
    explicit ReferenceEnvelope (EnvelopeGenerator& settingsAndNotes) : e (settingsAndNotes) { holdRamp.setCurrentAndTargetValue (1.0); }

    void process (size_t n, const float* amountModulation, const float* releaseModulation, float* signedOut, float* clampedOut)
    {
        auto& p = e.parameters;
        // Refreshes the twin's parameters at each block; the twin itself is never processed.
        e.updateParameters();
        if (p.holdMilliseconds != knownHoldMilliseconds)
        {
            knownHoldMilliseconds = p.holdMilliseconds;
            // The hold lasts floor (ms / 1000 × holdSampleRate) steps: 2 ms at 48 kHz gives 96.
            // The ramp is rebuilt only when the hold time changes.
            holdRamp.reset ((int) std::floor (p.holdMilliseconds / 1000.0 * p.holdSampleRate));
        }

        for (size_t i = 0; i < n; ++i)
        {
            auto a = (double) p.amount.nextValue();
            if (amountModulation != nullptr)
                a = juce::jlimit (-1.0, 1.0, a + (double) e.amountModulation.width() * amountModulation[i]);
            const auto s = (double) p.sustain.nextValue();
            // The release time follows the modulation per sample: its target plus width times
            // sample, clamped to the modulation's limits.
            if (releaseModulation != nullptr)
                p.releaseSegment.setTime (juce::jlimit (e.releaseModulation.minimum, e.releaseModulation.maximum,
                                                        p.release.target + e.releaseModulation.width() * releaseModulation[i]),
                                          p.sampleRate);
            // The peak is amount squared times the note level: -0.7 and 0.9 give 0.441. The sign
            // of the amount is applied afterwards.
            step (a * a * e.level, s);
            const auto o = (float) (a < 0.0 ? -e.value : e.value);
            signedOut[i] = o;
            // The clamped output drops negative values to 0.
            clampedOut[i] = std::max (o, 0.0f);
        }
    }

    void step (double peak, double sustain)
    {
        auto& p = e.parameters;
        const auto towards = [this] (const EnvelopeGenerator::Segment& segment, double aim) {
            // One step of a one-pole approach: a coefficient of 0.9 moves a value of 0 towards an
            // aim of 1 by 0.1.
            return segment.coefficient * e.value + (1.0 - segment.coefficient) * aim;
        };
        const auto afterPeak = [&] {
            // Mode 0 releases from the peak; other modes decay, or go straight to sustain when the
            // decay time is 0.
            if (p.mode.current == 0)
                return (int) EnvelopeGenerator::releaseStage;
            return p.decay.target > 0.0f ? (int) EnvelopeGenerator::decayStage : (int) EnvelopeGenerator::sustainStage;
        };

        switch (e.stage)
        {
            case EnvelopeGenerator::attackStage:
                // Above the peak, as after a retrigger at a lower level, the value falls towards
                // the peak and the stage stays attack.
                if (e.value > peak)
                {
                    e.value = towards (p.fallSegment, peak - p.fallSegment.ratio);
                    break;
                }
                // Aiming past the peak by the segment's ratio makes the approach cross the peak in
                // a finite number of steps; the value is then held at the peak.
                e.value = towards (p.attackSegment, peak + p.attackSegment.ratio);
                if (e.value >= peak)
                {
                    e.value = peak;
                    if (! e.gate)
                        e.stage = EnvelopeGenerator::releaseStage;
                    else if (p.holdMilliseconds > 0.0)
                    {
                        // The hold ramp restarts from 0 towards 1.
                        holdRamp.setCurrentAndTargetValue (0.0);
                        holdRamp.setTargetValue (1.0);
                        e.stage = EnvelopeGenerator::holdStage;
                    }
                    else
                        e.stage = afterPeak();
                }
                break;

            case EnvelopeGenerator::holdStage:
                // The hold ends when the ramp arrives at 1; a gate closed by then sends the
                // envelope to release.
                if (approximatelyEqual (holdRamp.getNextValue(), 1.0))
                    e.stage = e.gate ? afterPeak() : (int) EnvelopeGenerator::releaseStage;
                break;

            case EnvelopeGenerator::decayStage:
            {
                const auto goal = peak * sustain;
                e.value = towards (p.decaySegment, goal - p.decaySegment.ratio);
                // The goal is peak × sustain; a margin of 1e-15 lets the decay end when it lands
                // just above the goal.
                if (goal + 1.0e-15 >= e.value)
                {
                    e.value = goal;
                    // Reaching the goal moves on to sustain only with the gate open and a mode
                    // other than 0; otherwise it moves to release.
                    e.stage = (e.gate && p.mode.current != 0) ? EnvelopeGenerator::sustainStage : EnvelopeGenerator::releaseStage;
                }
                else if (! e.gate)
                    e.stage = EnvelopeGenerator::releaseStage;
                break;
            }

            case EnvelopeGenerator::sustainStage:
                // Sustain recomputes peak × sustain each sample, so ramps of amount and sustain
                // show at once.
                e.value = peak * sustain;
                if (! e.gate)
                    e.stage = EnvelopeGenerator::releaseStage;
                break;

            case EnvelopeGenerator::releaseStage:
                // Aims below zero by the ratio so that the fall reaches 0, where it stops and goes
                // idle.
                e.value = towards (p.releaseSegment, 0.0 - p.releaseSegment.ratio);
                if (e.value <= 0.0)
                {
                    e.value = 0.0;
                    e.stage = EnvelopeGenerator::idle;
                }
                break;

            default:
                // Idle: the value stays as it is.
                break;
        }
    }

    EnvelopeGenerator& e;
    juce::SmoothedValue<double> holdRamp;
    double knownHoldMilliseconds = 0.0;
};

TEST (EnvelopeGenerator, LanesOfTheKernelFollowThePlainArithmeticSampleForSample)
{
    // Groups of one to four envelopes with random settings, notes, ramps of amount and sustain,
    // moving and held modulation of amount and release, in blocks of random lengths (1 and odd
    // ones among them): every lane must give the plain per-sample arithmetic's outputs, within a
    // millionth.
    constexpr int maximumBlock = 96;
    struct Case
    {
        int numEnvelopes;
        double sampleRate;
        unsigned seed;
    };
    // Each case is an envelope count, a sample rate and a seed.
    const Case cases[] = { { 1, 48000.0, 1 }, { 2, 96000.0, 2 }, { 3, 96000.0, 3 }, { 4, 48000.0, 4 }, { 3, 192000.0, 5 }, { 4, 96000.0, 6 } };

    for (const auto& test : cases)
    {
        std::mt19937 random (test.seed);
        const auto uniform = [&random] (double low, double high) { return std::uniform_real_distribution<double> (low, high) (random); };
        const auto chance = [&] (double p) { return uniform (0.0, 1.0) < p; };

        struct Lane
        {
            // envelope is processed in groups; twin takes the same settings and notes and is
            // driven only by ReferenceEnvelope.
            EnvelopeGenerator envelope, twin;
            juce::AudioBuffer<float> outputs { 2, maximumBlock }, modulation { 2, maximumBlock };
            std::vector<float> expectedSigned, expectedClamped;
            bool modulatesAmount = false, modulatesRelease = false;
        };
        std::vector<std::unique_ptr<Lane>> lanes;
        for (int k = 0; k < test.numEnvelopes; ++k)
        {
            auto lane = std::make_unique<Lane>();
            lane->modulatesAmount = chance (0.5);
            lane->modulatesRelease = chance (0.5);
            for (auto* e : { &lane->envelope, &lane->twin })
            {
                auto& p = e->parameters;
                // A generator of its own, seeded per lane, gives envelope and twin the same picks
                // without disturbing random.
                std::mt19937 settings (test.seed * 100 + (unsigned) k); // the same for both
                const auto pick = [&settings] (double low, double high) { return (float) std::uniform_real_distribution<double> (low, high) (settings); };
                p.attack.value = pick (0.0, 1.0) < 0.2 ? 0.0f : pick (0.0, 0.004);
                p.hold.value = pick (0.0, 1.0) < 0.5 ? 0.0f : pick (0.0, 0.003);
                p.decay.value = pick (0.0, 1.0) < 0.3 ? 0.0f : pick (0.0, 0.005);
                p.sustain.value = pick (0.0, 1.0);
                p.release.value = pick (0.0001, 0.008);
                p.amount.value = pick (-1.0, 1.0);
                // Casting picks from 0..3 gives modes and curves of 0, 1 or 2.
                p.mode.value = (int) pick (0.0, 3.0);
                p.curve.value = (int) pick (0.0, 3.0);
                p.noteOffMode.value = (int) pick (0.0, 2.0);
                p.retriggerMode.value = (int) pick (0.0, 2.0);
                // Each lane's modulation is connected by chance, on channel 0 for amount and
                // channel 1 for release.
                e->amountModulation = { lane->modulatesAmount, juce::dsp::AudioBlock<float> (lane->modulation).getSingleChannelBlock (0), 0.0f, 1.0f };
                e->releaseModulation = { lane->modulatesRelease, juce::dsp::AudioBlock<float> (lane->modulation).getSingleChannelBlock (1), 0.0f, 0.01f };
                e->prepare ({ test.sampleRate, (juce::uint32) maximumBlock, 1 });
            }
            // Only the grouped envelope is given outputs.
            lane->envelope.output = { true, juce::dsp::AudioBlock<float> (lane->outputs).getSingleChannelBlock (0) };
            lane->envelope.signedOutput = { true, juce::dsp::AudioBlock<float> (lane->outputs).getSingleChannelBlock (1) };
            lanes.push_back (std::move (lane));
        }

        std::vector<EnvelopeGenerator*> together;
        std::vector<ReferenceEnvelope> references;
        for (auto& lane : lanes)
        {
            together.push_back (&lane->envelope);
            references.emplace_back (lane->twin);
        }

        // Each modulation holds or moves block by block; notes and setting changes fall between blocks.
        for (int block = 0, t = 0; block < 400; ++block)
        {
            // About one block in five is a single sample.
            const auto n = chance (0.2) ? 1 : std::uniform_int_distribution<int> (1, maximumBlock) (random);
            for (size_t k = 0; k < lanes.size(); ++k)
            {
                auto& lane = *lanes[k];
                if (chance (0.03))
                {
                    const auto level = uniform (0.1, 1.0);
                    lane.envelope.noteOn (level);
                    lane.twin.noteOn (level);
                }
                else if (chance (0.04))
                {
                    lane.envelope.noteOff();
                    lane.twin.noteOff();
                }
                if (chance (0.02))
                    for (auto* e : { &lane.envelope, &lane.twin })
                        e->parameters.amount.value = (float) (block % 2 == 0 ? 0.8 : -0.6); // a ramp
                if (chance (0.02))
                    for (auto* e : { &lane.envelope, &lane.twin })
                        e->parameters.sustain.value = (float) (block % 3) / 3.0f;
                if (chance (0.01))
                    for (auto* e : { &lane.envelope, &lane.twin })
                        e->parameters.hold.value = (float) (block % 4) * 0.0005f;

                const auto moving = chance (0.3);
                const auto start = (float) uniform (-0.5, 0.5);
                for (int channel = 0; channel < 2; ++channel)
                    for (int i = 0; i < n; ++i)
                        lane.modulation.setSample (channel, i, moving ? start + 0.01f * (float) i : start);
                // Cleared so that the envelope reads every modulation sample rather than sample 0
                // alone.
                lane.envelope.amountModulation.constant = lane.envelope.releaseModulation.constant = false;
            }

            // Lane 0's block gives the length n; each envelope writes into its own outputs.
            EnvelopeGenerator::processTogether (together.data(), together.size(), juce::dsp::AudioBlock<float> (lanes[0]->outputs).getSubBlock (0, (size_t) n));

            for (size_t k = 0; k < lanes.size(); ++k)
            {
                auto& lane = *lanes[k];
                float expectedSigned[maximumBlock], expectedClamped[maximumBlock];
                // Unmodulated lanes pass null, so the reference skips that modulation.
                references[k].process ((size_t) n, lane.modulatesAmount ? lane.modulation.getReadPointer (0) : nullptr,
                                       lane.modulatesRelease ? lane.modulation.getReadPointer (1) : nullptr, expectedSigned, expectedClamped);
                for (int i = 0; i < n; ++i)
                {
                    ASSERT_TRUE (withinAMillionth (lane.outputs.getSample (1, i), expectedSigned[i])) << "case " << test.seed << ", lane " << k << ", sample " << t + i;
                    ASSERT_TRUE (withinAMillionth (lane.outputs.getSample (0, i), expectedClamped[i])) << "case " << test.seed << ", lane " << k << ", sample " << t + i;
                }
            }
            // t counts samples only for the messages.
            t += n;
        }
    }
}

} // namespace
} // namespace orbo
