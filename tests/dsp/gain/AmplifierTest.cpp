/*
 * Checks decibel conversion with its silence floor, the sine lookup tables, and the Amplifier and
 * CrossFader. For the Amplifier it covers clamping, equal-power panning, modulation, ramps,
 * bypass, bit-exact output, long blocks and the mono-to-stereo path. AmplifierFixture prepares an
 * amplifier with ramps off, and its run fills the buffer with ones, so each output is the applied
 * gain. Tests that need ramps prepare objects directly. The bit-exact tests recompute every
 * expected sample with the same float operations and compare it with ASSERT_EQ.
 */
#include "dsp/gain/Amplifier.h"
#include "dsp/gain/CrossFader.h"
#include "dsp/gain/DecibelsToGain.h"
#include "dsp/gain/EqualPowerGains.h"
#include "dsp/LookupTables.h"

#include <gtest/gtest.h>

namespace orbo
{
namespace
{

TEST (DecibelsToGain, MapsDecibelsToLinearGainWithSilenceAtMinusOneHundred)
{
    // -6 dB is 10^(-6/20) ≈ 0.50118723. -100 dB, anything lower and NaN all give 0.
    const std::pair<float, float> cases[] = {
        { 0.0f, 1.0f }, { -6.0f, 0.50118723f }, { 20.0f, 10.0f }, { -99.0f, 1.1220185e-5f },
        { -100.0f, 0.0f }, { -200.0f, 0.0f }, { std::numeric_limits<float>::quiet_NaN(), 0.0f },
    };
    for (auto [decibels, gain] : cases)
        EXPECT_NEAR (dsp::decibelsToGain (decibels), gain, gain * 2.0e-6f) << decibels << " dB";
}

TEST (LookupTables, StayWithinTheirInterpolationErrorAndClampOutsideTheRange)
{
    double sinError = 0.0, waveError = 0.0;
    for (int i = 0; i <= 100000; ++i)
    {
        // 100001 points from 0 to 1 inclusive. sineCycle takes the cycle fraction, and the lookups
        // take radians.
        const auto x = i / 100000.0;
        waveError = std::max (waveError, std::abs (dsp::waves::detail::sineCycle (x) - std::sin (2.0 * juce::MathConstants<double>::pi * x)));
        const auto radians = x * 2.0 * juce::MathConstants<double>::pi;
        sinError = std::max (sinError, std::abs (dsp::detail::sinLookup.processSample (radians) - std::sin (radians)));
        sinError = std::max (sinError, std::abs (dsp::detail::cosLookup.processSample (radians) - std::cos (radians)));
    }
    // linear interpolation of a sine: at most h^2 / 8 with h the spacing
    EXPECT_LT (sinError, 4.8e-6);
    EXPECT_LT (waveError, 3.0e-7);

    // Below the range, the sine lookup holds its first entry, sin 0 = 0.
    EXPECT_EQ (dsp::detail::sinLookup.processSample (-1.0), 0.0);
    // Above 1, sineCycle holds the sine of a full turn, which is tiny but not zero, hence the
    // 1e-20 bound.
    EXPECT_NEAR (dsp::waves::detail::sineCycle (1.5), std::sin (6.283185307179586), 1.0e-20);
}

/** An amplifier prepared at 48 kHz for blocks of 64 samples, ramps off. */
struct AmplifierFixture
{
    // Smoothing is zeroed before prepare, so the ramp length prepare derives is zero and gains
    // apply at once.
    explicit AmplifierFixture (int channels, float maximumGain = 1.0f)
        : buffer (channels, 64)
    {
        amplifier.maximumGain = maximumGain;
        amplifier.parameters.smoothingSeconds = 0.0;
        amplifier.prepare ({ 48000.0, 64, (juce::uint32) channels });
    }

    /** Runs one block of ones and returns the resulting gains of sample 0 of every channel. */
    std::vector<float> run (float gain, float pan, bool bypassed = false)
    {
        amplifier.parameters.gain.value = gain;
        amplifier.parameters.pan.value = pan;
        for (int c = 0; c < buffer.getNumChannels(); ++c)
            juce::FloatVectorOperations::fill (buffer.getWritePointer (c), 1.0f, 64);

        juce::dsp::AudioBlock<float> block (buffer);
        juce::dsp::ProcessContextReplacing<float> context (block);
        context.isBypassed = bypassed;
        amplifier.process (context);

        std::vector<float> result;
        for (int c = 0; c < buffer.getNumChannels(); ++c)
            result.push_back (buffer.getSample (c, 63));
        return result;
    }

    juce::AudioBuffer<float> buffer;
    Amplifier amplifier;
};

TEST (Amplifier, LimitsTheGainToZeroAndItsMaximum)
{
    // The default maximum of 1 clamps a requested gain of 2 to 1.
    EXPECT_FLOAT_EQ (AmplifierFixture (1).run (2.0f, 0.0f)[0], 1.0f);
    // A maximum of 10^1.8, about 63.1, lets 2 through unchanged.
    EXPECT_FLOAT_EQ (AmplifierFixture (1, std::pow (10.0f, 1.8f)).run (2.0f, 0.0f)[0], 2.0f);
    // A negative gain is clamped to 0 rather than inverting the signal.
    EXPECT_FLOAT_EQ (AmplifierFixture (1).run (-1.0f, 0.0f)[0], 0.0f);
}

TEST (Amplifier, PansAStereoBlockByTheEqualPowerLawAndIgnoresPanOtherwise)
{
    // Pan -1 and +1 give one side only, 0 gives about 0.7071 on each side, and -3 behaves as -1.
    const struct { float pan; float left; float right; } cases[] = {
        { -1.0f, 1.0f, 0.0f }, { 0.0f, 0.70710532f, 0.70710532f }, { 1.0f, 0.0f, 0.9999965f }, { -3.0f, 1.0f, 0.0f },
    };
    for (auto c : cases)
    {
        AmplifierFixture stereo (2);
        const auto gains = stereo.run (1.0f, c.pan);
        EXPECT_NEAR (gains[0], c.left, 1.0e-6) << c.pan;
        EXPECT_NEAR (gains[1], c.right, 1.0e-6) << c.pan;
        // The squares of the two gains sum to 1 at every pan.
        EXPECT_NEAR (gains[0] * gains[0] + gains[1] * gains[1], 1.0f, 1.0e-5) << c.pan;
    }

    // One channel and three channels ignore pan, so each keeps gain 1.
    EXPECT_FLOAT_EQ (AmplifierFixture (1).run (1.0f, 1.0f)[0], 1.0f);
    for (auto g : AmplifierFixture (3).run (1.0f, -1.0f))
        EXPECT_FLOAT_EQ (g, 1.0f);
}

TEST (Amplifier, AddsGainModulationUnscaledAndNeverInvertsThePhase)
{
    AmplifierFixture f (1);
    juce::AudioBuffer<float> modulation (1, 64);
    juce::FloatVectorOperations::fill (modulation.getWritePointer (0), -2.0f, 64);
    // A modulation of -2 added to gain 1 gives -1, which clamps to 0.
    f.amplifier.gainModulation = { true, juce::dsp::AudioBlock<float> (modulation), 0.0f, 1.0f };
    EXPECT_FLOAT_EQ (f.run (1.0f, 0.0f)[0], 0.0f);

    juce::FloatVectorOperations::fill (modulation.getWritePointer (0), 0.25f, 64);
    // Gain 0.5 plus modulation 0.25 gives 0.75: the modulation is added unscaled.
    EXPECT_FLOAT_EQ (f.run (0.5f, 0.0f)[0], 0.75f);
}

TEST (Amplifier, GainsAtAndNextToUnityGiveExactlyTheMultipliedAndPannedSamples)
{
    // Each sample must be (x * gain) * pan gain as a float, whatever the path: a gain of exactly
    // 1 may leave out its multiplication only because x * 1 is x.
    const struct { int channels; float gain; bool panModulated; } cases[] = {
        { 1, 1.0f, false }, { 1, std::nextafter (1.0f, 2.0f), false }, { 1, 0.3f, false },
        { 2, 1.0f, false }, { 2, 1.0f, true }, { 2, std::nextafter (1.0f, 0.0f), true }, { 2, 0.3f, false },
    };
    constexpr float pan = -0.3f;

    for (const auto& c : cases)
    {
        // A maximum of 2 keeps the gain just above 1 from being clamped back to 1.
        AmplifierFixture f (c.channels, 2.0f);
        juce::AudioBuffer<float> modulation (1, 64);
        for (int i = 0; i < 64; ++i)
            modulation.setSample (0, i, c.panModulated ? 0.01f * (float) i : 0.0f);
        f.amplifier.panModulation = { c.panModulated, juce::dsp::AudioBlock<float> (modulation), 0.0f, 1.0f };
        f.amplifier.parameters.gain.value = c.gain;
        f.amplifier.parameters.pan.value = pan;

        // Values around 1000, with a small offset and channel 1 scaled by -3, make any change in
        // rounding show.
        const auto input = [] (int channel, int i) { return (channel == 0 ? 1.0f : -3.0f) * std::sin (0.37f * (float) i) * 1.0e3f + 1.0e-3f; };
        for (int channel = 0; channel < c.channels; ++channel)
            for (int i = 0; i < 64; ++i)
                f.buffer.setSample (channel, i, input (channel, i));

        juce::dsp::AudioBlock<float> block (f.buffer);
        f.amplifier.process (juce::dsp::ProcessContextReplacing<float> (block));

        for (int channel = 0; channel < c.channels; ++channel)
            for (int i = 0; i < 64; ++i)
            {
                // The pan gains use the base pan plus that sample's modulation. Mono output takes
                // no pan gain.
                const auto gains = dsp::EqualPowerGains::at (pan + modulation.getSample (0, i));
                const auto scaled = input (channel, i) * c.gain;
                const auto expected = c.channels == 2 ? scaled * (channel == 0 ? gains.first : gains.second) : scaled;
                ASSERT_EQ (f.buffer.getSample (channel, i), expected)
                    << c.channels << " channels, gain " << c.gain << ", channel " << channel << ", sample " << i;
            }
    }
}

TEST (Amplifier, RampsGainChangesOverTheSmoothingTime)
{
    Amplifier amplifier;
    amplifier.prepare ({ 48000.0, 512, 1 }); // 0.003 s at 48 kHz: 144 samples
    juce::AudioBuffer<float> buffer (1, 512);
    juce::FloatVectorOperations::fill (buffer.getWritePointer (0), 1.0f, 512);
    amplifier.parameters.gain.value = 1.0f;
    juce::dsp::AudioBlock<float> block (buffer);
    amplifier.process (juce::dsp::ProcessContextReplacing<float> (block));

    // Default smoothing ramps linearly from 0 over 144 samples. Sample 0 gives 1/144, sample 71
    // gives 72/144 = 0.5, and sample 143 reaches 1.
    EXPECT_FLOAT_EQ (buffer.getSample (0, 0), 1.0f / 144.0f);
    EXPECT_FLOAT_EQ (buffer.getSample (0, 71), 0.5f);
    EXPECT_FLOAT_EQ (buffer.getSample (0, 143), 1.0f);
    EXPECT_FLOAT_EQ (buffer.getSample (0, 511), 1.0f);
}

TEST (Amplifier, BypassedLeavesTheAudioAloneButAdvancesItsRamps)
{
    Amplifier amplifier;
    amplifier.prepare ({ 48000.0, 64, 1 });
    juce::AudioBuffer<float> buffer (1, 64);
    juce::FloatVectorOperations::fill (buffer.getWritePointer (0), 1.0f, 64);
    amplifier.parameters.gain.value = 1.0f;

    juce::dsp::AudioBlock<float> block (buffer);
    juce::dsp::ProcessContextReplacing<float> context (block);
    context.isBypassed = true;
    for (int i = 0; i < 3; ++i)
        amplifier.process (context); // 192 samples, longer than the 144-sample ramp

    // The ones are untouched, although an unbypassed ramp would have scaled sample 0 to 1/144.
    EXPECT_FLOAT_EQ (buffer.getSample (0, 0), 1.0f);
    EXPECT_FALSE (amplifier.parameters.gain.isRamping());
    EXPECT_FLOAT_EQ (amplifier.parameters.gain.getCurrentValue(), 1.0f);
}

TEST (CrossFader, BlendsByTheEqualPowerLaw)
{
    const float first[] = { 1.0f, 1.0f };
    const float second[] = { 2.0f, 2.0f };
    // -1 gives the first input, 1. +1 gives the second, scaled by 0.9999965. 0 gives both, 3 ×
    // 0.70710532.
    for (auto [position, expected] : { std::pair { -1.0f, 1.0f }, { 1.0f, 2.0f * 0.9999965f }, { 0.0f, 3.0f * 0.70710532f } })
    {
        CrossFader fader;
        // resetRamp (0) makes the new position take effect at once.
        fader.parameters.position.resetRamp (0);
        fader.parameters.position.value = position;
        float destination[2] = {};
        fader.process ({ first, second, destination }, 0, 2);
        EXPECT_NEAR (destination[1], expected, 1.0e-5) << position;
    }
}

TEST (CrossFader, ModulationMovesThePositionAcrossItsRangePerSample)
{
    CrossFader fader;
    fader.parameters.position.resetRamp (0);
    fader.parameters.position.value = -1.0f;
    juce::AudioBuffer<float> modulation (1, 2);
    modulation.setSample (0, 0, 0.0f);
    modulation.setSample (0, 1, 1.0f);
    fader.positionModulation = { true, juce::dsp::AudioBlock<float> (modulation), -1.0f, 1.0f };

    const float first[] = { 1.0f, 1.0f };
    const float second[] = { 0.0f, 0.0f };
    float destination[2] = {};
    fader.process ({ first, second, destination }, 0, 2);
    // Sample 0 has modulation 0, so the position stays -1 and only the first input passes.
    EXPECT_FLOAT_EQ (destination[0], 1.0f);
    EXPECT_NEAR (destination[1], 0.0f, 1.0e-6); // -1 + 2 x 1 = +1: second input only
}

TEST (CrossFader, AdvancingMovesOnAsProcessingDoes)
{
    // Two faders take the same blocks, one blending them, the other only moving on; the next
    // blend must come out the same to the bit, whether the ramp or the modulation moved.
    struct Case
    {
        float newPosition;
        bool modulationMoves;
        int length;
    };
    for (const auto [newPosition, modulationMoves, length] : { Case { 0.5f, false, 100 }, Case { 0.5f, false, 3 }, Case { -0.25f, true, 100 },
                                                               Case { 0.0f, true, 64 }, Case { 0.0f, false, 0 } })
    {
        juce::AudioBuffer<float> modulation (1, 256);
        for (int i = 0; i < 256; ++i)
            modulation.setSample (0, i, modulationMoves ? 0.001f * (float) i : 0.1f);

        std::array<float, 256> first {}, second {}, blended[2] {};
        for (int i = 0; i < 256; ++i)
        {
            first[(size_t) i] = std::sin (0.1f * (float) i);
            second[(size_t) i] = std::cos (0.3f * (float) i);
        }

        for (const bool advancing : { false, true })
        {
            CrossFader fader;
            // With smoothing prepared, setting the value starts a ramp towards newPosition.
            fader.parameters.prepareSmoothing (48000.0);
            fader.positionModulation = { true, juce::dsp::AudioBlock<float> (modulation), -1.0f, 1.0f };
            fader.parameters.position.value = newPosition;

            std::array<float, 256> scratch {};
            if (advancing)
                fader.advance (length);
            else
                fader.process ({ first.data(), second.data(), scratch.data() }, 0, length);

            fader.process ({ first.data(), second.data(), blended[advancing].data() }, 0, 256);
        }

        for (size_t i = 0; i < 256; ++i)
            ASSERT_EQ (blended[1][i], blended[0][i]) << newPosition << ", " << length << ", sample " << i;
    }
}

} // namespace
} // namespace orbo

namespace orbo
{
namespace
{

TEST (Amplifier, WorksThroughBlocksLongerThanPrepared)
{
    // One 512-sample block of ones through a stereo amplifier with the default ramp and pan 0.5,
    // prepared for the given size.
    const auto rampAndPan = [] (juce::uint32 preparedSize)
    {
        Amplifier amplifier;
        amplifier.prepare ({ 48000.0, preparedSize, 2 });
        amplifier.parameters.gain.value = 1.0f;
        amplifier.parameters.pan.value = 0.5f;
        juce::AudioBuffer<float> buffer (2, 512);
        for (int c = 0; c < 2; ++c)
            juce::FloatVectorOperations::fill (buffer.getWritePointer (c), 1.0f, 512);
        juce::dsp::AudioBlock<float> block (buffer);
        amplifier.process (juce::dsp::ProcessContextReplacing<float> (block));
        return buffer;
    };

    const auto whole = rampAndPan (512);
    // Prepared for 100 samples, it must still match the 512-prepared run bit for bit, ramp and pan
    // included.
    const auto pieces = rampAndPan (100);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 512; ++i)
            ASSERT_EQ (pieces.getSample (c, i), whole.getSample (c, i)) << c << ", " << i;
}

TEST (Amplifier, MonoToStereoGivesTheBitsOfTheProcessedPairAddedAndCopied)
{
    // One amplifier processes a pair holding the mono samples twice, its result then added into
    // one pair and copied into another; its twin does the same from the mono samples. Two blocks
    // each, so that ramps run on across them, of lengths that end within and beyond a piece.
    struct Case
    {
        float gain;
        bool ramps, gainModulated, gainModulationMoves, panModulated, copies;
        int length;
    };
    // Lengths range from 1 to 513, and the gains include 0 and 2, the latter beyond the maximum of
    // 1.5 set below.
    const Case cases[] = {
        { 1.0f, false, false, false, false, true, 64 },  { 0.3f, false, false, false, false, true, 1 },
        { 0.3f, false, false, false, true, true, 7 },     { 0.0f, false, true, true, false, true, 300 },
        { 0.2f, false, true, false, true, false, 300 },   { 0.0f, false, true, true, true, false, 33 },
        { 0.8f, true, false, false, false, true, 300 },   { 0.8f, true, true, true, true, true, 513 },
        { 2.0f, false, true, true, false, true, 64 },
    };

    for (const auto& c : cases)
    {
        const auto n = c.length;
        juce::AudioBuffer<float> gainModulation (1, n), panModulation (1, n), mono (1, n);
        for (int i = 0; i < n; ++i)
        {
            gainModulation.setSample (0, i, c.gainModulationMoves ? 0.9f * std::sin (0.05f * (float) i) : 0.25f);
            panModulation.setSample (0, i, 0.004f * (float) i - 0.5f);
            mono.setSample (0, i, std::sin (0.37f * (float) i) * 0.8f + 1.0e-3f);
        }

        // Both amplifiers get identical settings and share the modulation buffers, so they start
        // from the same state.
        const auto makeAmplifier = [&] (Amplifier& amplifier) {
            amplifier.maximumGain = 1.5f;
            if (! c.ramps)
                amplifier.parameters.smoothingSeconds = 0.0;
            amplifier.prepare ({ 48000.0, (juce::uint32) n, 2 });
            amplifier.parameters.gain.value = c.gain;
            amplifier.parameters.pan.value = 0.3f;
            amplifier.gainModulation = { c.gainModulated, juce::dsp::AudioBlock<float> (gainModulation), 0.0f, 1.0f };
            amplifier.panModulation = { c.panModulated, juce::dsp::AudioBlock<float> (panModulation), -1.0f, 1.0f };
        };
        Amplifier pairProcessing, monoProcessing;
        makeAmplifier (pairProcessing);
        makeAmplifier (monoProcessing);

        for (int block = 0; block < 2; ++block)
        {
            // sums and expectedSums start from the same samples, and copies is filled with -7 to
            // show whether it was written.
            juce::AudioBuffer<float> expectedSums (2, n), sums (2, n), copies (2, n), pair (2, n);
            for (int channel = 0; channel < 2; ++channel)
                for (int i = 0; i < n; ++i)
                {
                    const auto x = 0.1f * (float) (channel + 1) * std::cos (0.2f * (float) i);
                    expectedSums.setSample (channel, i, x);
                    sums.setSample (channel, i, x);
                    copies.setSample (channel, i, -7.0f);
                    pair.setSample (channel, i, mono.getSample (0, i));
                }

            juce::dsp::AudioBlock<float> pairBlock (pair);
            pairProcessing.process (juce::dsp::ProcessContextReplacing<float> (pairBlock));
            for (int channel = 0; channel < 2; ++channel)
                juce::FloatVectorOperations::add (expectedSums.getWritePointer (channel), pair.getReadPointer (channel), n);

            // The first pair of pointers receives the added result and the second the copy. Null
            // copy pointers leave the -7s in place.
            const Amplifier::StereoDestination destination { { sums.getWritePointer (0), sums.getWritePointer (1) },
                                                             { c.copies ? copies.getWritePointer (0) : nullptr,
                                                               c.copies ? copies.getWritePointer (1) : nullptr } };
            monoProcessing.processMonoToStereo (mono.getReadPointer (0), destination, (size_t) n);

            for (int channel = 0; channel < 2; ++channel)
                for (int i = 0; i < n; ++i)
                {
                    ASSERT_EQ (sums.getSample (channel, i), expectedSums.getSample (channel, i))
                        << "gain " << c.gain << ", length " << n << ", block " << block << ", channel " << channel << ", sample " << i;
                    // copies must equal the processed pair exactly, or stay -7 when no copy was
                    // requested.
                    ASSERT_EQ (copies.getSample (channel, i), c.copies ? pair.getSample (channel, i) : -7.0f)
                        << "gain " << c.gain << ", length " << n << ", block " << block << ", channel " << channel << ", sample " << i;
                }
        }
    }
}

} // namespace
} // namespace orbo
