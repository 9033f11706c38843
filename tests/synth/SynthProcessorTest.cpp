#include "SynthHarness.h"

#include "core/AdHocMidiMessageQueue.h"
#include "core/MidiBufferEdits.h"
#include "core/AudioParameterFloat.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>

namespace orbo::vintor::test
{
namespace
{
    constexpr int kick = 36, drum = 38, snare = 40, cymbal = 41;

    /** Levels at which every drum is clearly audible (the Snare's layers default to silence). */
    void makeKitAudible (SynthHarness& harness)
    {
        harness.setParameter ("kickDecay", 0.5f);
        harness.setParameter ("drumDecay", 0.5f);
        harness.setParameter ("snareNoise", 0.8f);
        harness.setParameter ("snareReverb", 0.5f);
        harness.setParameter ("snareBody", 0.8f);
        harness.setParameter ("cymbalDecay", 0.5f);
        harness.setParameter ("cymbalStrike", 0.5f);
    }

    std::vector<TimedMessage> wholeKit (int spacing)
    {
        return { noteOn (100, kick), noteOn (100 + spacing, drum), noteOn (100 + 2 * spacing, snare), noteOn (100 + 3 * spacing, cymbal) };
    }

    void expectExactlySilent (const juce::AudioBuffer<float>& output)
    {
        for (int channel = 0; channel < output.getNumChannels(); ++channel)
            EXPECT_EQ (lastSoundingSample (output, channel), -1) << "channel " << channel;
    }

    float maximumDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b, int offsetOfB = 0)
    {
        float difference = 0.0f;
        for (int channel = 0; channel < a.getNumChannels(); ++channel)
            for (int i = 0; i + offsetOfB < b.getNumSamples() && i < a.getNumSamples(); ++i)
                difference = std::max (difference, std::abs (a.getSample (channel, i) - b.getSample (channel, i + offsetOfB)));

        return difference;
    }

    /** A block's MIDI from events sorted by position, made in one pass (adding tens of thousands
        of events with addEvent would take the square of their number). */
    juce::MidiBuffer denseMidi (const std::vector<TimedMessage>& messages)
    {
        std::vector<ShortMidiEvent> events;
        for (const auto& [position, message] : messages)
        {
            ShortMidiEvent event;
            event.samplePosition = position;
            event.numBytes = (std::uint8_t) message.getRawDataSize();
            std::copy (message.getRawData(), message.getRawData() + event.numBytes, event.bytes.begin());
            events.push_back (event);
        }

        juce::MidiBuffer midi;
        mergeIntoMidiBuffer (midi, events.data(), events.data() + events.size());
        return midi;
    }

    /** Plays one block with `midi` into a cleared buffer of the harness's channels, then
        `silentBlocks` blocks without MIDI; returns the output of all. */
    juce::AudioBuffer<float> playBlockThenListen (SynthHarness& harness, int blockLength, juce::MidiBuffer& midi, int silentBlocks = 8)
    {
        const auto numChannels = harness.processor.getTotalNumOutputChannels();
        juce::AudioBuffer<float> output (numChannels, blockLength + silentBlocks * SynthHarness::blockSize);
        output.clear();

        juce::AudioBuffer<float> first (output.getArrayOfWritePointers(), numChannels, 0, blockLength);
        harness.processor.processBlock (first, midi);

        for (int block = 0; block < silentBlocks; ++block)
        {
            juce::AudioBuffer<float> next (output.getArrayOfWritePointers(), numChannels, blockLength + block * SynthHarness::blockSize,
                                           SynthHarness::blockSize);
            juce::MidiBuffer none;
            harness.processor.processBlock (next, none);
        }
        return output;
    }

    /** How many samples (with a fraction) channel 0 of `delayed` comes after that of `reference`
        over `length` samples from `start`: the peak of their cross-correlation, between whole
        lags by the parabola through the best lag and its neighbours. */
    double measuredDelay (const juce::AudioBuffer<float>& reference, const juce::AudioBuffer<float>& delayed, int start, int length)
    {
        constexpr int maximumLag = 16;
        std::vector<double> correlation;
        for (int lag = -maximumLag; lag <= maximumLag; ++lag)
        {
            double sum = 0.0;
            for (int i = start; i < start + length; ++i)
                sum += (double) reference.getSample (0, i) * (double) delayed.getSample (0, i + lag);
            correlation.push_back (sum);
        }

        const auto best = (size_t) std::clamp ((int) (std::max_element (correlation.begin(), correlation.end()) - correlation.begin()),
                                               1, 2 * maximumLag - 1);
        const auto before = correlation[best - 1], at = correlation[best], after = correlation[best + 1];
        return (double) best - maximumLag + 0.5 * (before - after) / (before - 2.0 * at + after);
    }

    std::vector<int> positionsOf (const juce::MidiBuffer& midi)
    {
        std::vector<int> positions;
        for (const auto metadata : midi)
            positions.push_back (metadata.samplePosition);
        return positions;
    }
}

TEST (SynthProcessor, AFreshInstanceWithoutNotesIsExactlySilentAtEveryFactor)
{
    for (int exponent = 0; exponent <= 2; ++exponent)
    {
        SynthHarness harness (5, exponent);
        expectExactlySilent (harness.render (48000));
    }
}

TEST (SynthProcessor, EachDrumSoundsOnTheMainPairAndOnlyOnItsOwnDirectPair)
{
    struct Case { int note; int directPair; };
    for (const auto [note, directPair] : { Case { kick, 2 }, Case { drum, 4 }, Case { snare, 6 }, Case { cymbal, 8 } })
    {
        SynthHarness harness;
        makeKitAudible (harness);
        const auto output = harness.render (24000, { noteOn (1000, note) });

        EXPECT_GT (peak (output, directPair), 0.01f) << "note " << note;

        for (int channel = 2; channel < 10; channel += 2)
            if (channel != directPair)
            {
                EXPECT_EQ (lastSoundingSample (output, channel), -1) << "note " << note << " leaks into channel " << channel;
            }

        // At 0 dB master volume the main pair is the direct pair through a centred equal-power pan.
        for (int side = 0; side < 2; ++side)
            for (int i = 1000; i < output.getNumSamples(); ++i)
                ASSERT_NEAR (output.getSample (side, i), output.getSample (directPair + side, i) * 0.70710532f, 1.0e-6f)
                    << "note " << note << ", sample " << i;
    }
}

TEST (SynthProcessor, MasterVolumeActsOnTheMainPairOnly)
{
    SynthHarness harness;
    makeKitAudible (harness);
    harness.setParameter ("masterVolume", -100.0f);

    const auto output = harness.render (96000, wholeKit (12000));

    // The master gain ramps down over its first 3 ms after preparation; the notes come later.
    for (int side = 0; side < 2; ++side)
        EXPECT_EQ (peak (output, side, 200), 0.0f);

    for (int pair = 2; pair < 10; pair += 2)
        EXPECT_GT (peak (output, pair), 0.01f) << "direct pair " << pair;
}

TEST (SynthProcessor, ANoteAtTheFirstSampleAfterAPreparationSoundsAsTheSameNoteASecondLater)
{
    // What was set while nothing played (parameters, a program, a lane's value, a ramp still
    // running when the host stopped) is where every setting starts at the next preparation: the
    // note on the render's first sample is the note a second later on the main pair, but for the
    // Kick click's pink noise, which has moved on (up to about 0.007 apart).
    struct Case
    {
        const char* name;
        int note;
        int exponent;
        int program;
        std::vector<TimedMessage> playedBefore;
        std::vector<std::pair<const char*, float>> parameters;
    };
    const std::vector<Case> cases {
        { "defaults", kick, 0, 0, {}, {} },
        { "panned hard left", kick, 0, 0, {}, { { "kickPan", -1.0f } } },
        { "panned, quieter, shaped, 2x", kick, 1, 0, {}, { { "kickPan", -1.0f }, { "kickVolume", -12.0f }, { "masterVolume", -6.0f }, { "kickShape", 0.7f } } },
        { "a program, 4x", kick, 2, 5, {}, {} },
        { "the Drum, panned and bent", drum, 0, 0, {}, { { "drumPan", 0.6f }, { "drumBend", 0.8f }, { "drumVolume", -3.0f } } },
        { "changed after playing, prepared again at the same rate", kick, 1, 0, { noteOn (23000, kick) },
          { { "kickPan", 0.8f }, { "kickBend", 0.2f }, { "kickVolume", -6.0f }, { "masterVolume", -3.0f } } },
        { "a lane on the pan at a value sent before", kick, 0, 0, { controller (0, 102, 0) },
          { { "kickMod1Destination", 7.0f }, { "kickMod1Intensity", 1.0f } } },
    };
    constexpr int later = 48000, length = 24000;

    for (const auto& [name, note, exponent, program, playedBefore, parameters] : cases)
    {
        SynthHarness harness (1, exponent);
        if (! playedBefore.empty())
            harness.render (24000, playedBefore);
        if (program != 0)
            harness.processor.setCurrentProgram (program);
        for (const auto& [id, value] : parameters)
            harness.setParameter (id, value);
        harness.processor.prepareToPlay (SynthHarness::sampleRate, SynthHarness::blockSize);

        const auto output = harness.render (later + length, { noteOn (0, note), noteOn (later, note) });
        ASSERT_GT (std::max (peak (output, 0, later, length), peak (output, 1, later, length)), 0.05f) << name;

        for (int channel = 0; channel < 2; ++channel)
        {
            float difference = 0.0f;
            for (int i = 0; i < length; ++i)
                difference = std::max (difference, std::abs (output.getSample (channel, i) - output.getSample (channel, later + i)));
            EXPECT_LT (difference, 0.01f) << name << ", channel " << channel;
        }
    }
}

TEST (SynthProcessor, ReportsTheLatencyOfEachSettingAndGivesUpOneBlockOnAChange)
{
    SynthHarness harness (1, 0);
    makeKitAudible (harness);
    auto& synthProcessor = harness.dependencies().synthProcessor;
    EXPECT_EQ (synthProcessor.getLatencySamples(), 0);

    struct Step { int exponent; int latency; };
    for (const auto [exponent, latency] : { Step { 1, 2 }, Step { 2, 4 }, Step { 0, 0 }, Step { 2, 4 } })
    {
        harness.setOversampling (exponent);

        // The note falls into the switching block, which comes out silent and does not play it.
        const auto switchBlock = harness.render (SynthHarness::blockSize, { noteOn (0, kick) });
        expectExactlySilent (switchBlock);
        EXPECT_EQ (synthProcessor.getLatencySamples(), latency) << "exponent " << exponent;

        const auto next = harness.render (SynthHarness::blockSize * 4, { noteOn (0, drum) });
        EXPECT_EQ (harness.processor.getLatencySamples(), latency) << "the plug-in adopts the latency";
        EXPECT_GT (peak (next, 0), 0.01f) << "renders again after the switch";
    }
}

TEST (SynthProcessor, TheReportedLatencyIsTheKicksMeasuredDelayToTheNearestSample)
{
    // The kick rendered oversampled against the same kick rendered without oversampling at the
    // oversampled rate, every factor-th sample: the voices run at the same rate and start on the
    // same sample in both, so how much later the first comes out (to a fraction of a sample, by
    // cross-correlation) is the delay that oversampling adds, which a host must make up for.
    constexpr int noteAt = 4096, kickLength = 24000;

    for (const int exponent : { 0, 1, 2 })
    {
        const auto factor = 1 << exponent;
        SynthHarness oversampled (1, exponent), reference (1, 0, SynthHarness::blockSize * factor, SynthHarness::sampleRate * factor);
        const auto shifted = oversampled.render (noteAt + kickLength, { noteOn (noteAt, kick) });
        const auto atTheRenderRate = reference.render ((noteAt + kickLength) * factor, { noteOn (noteAt * factor, kick) });
        ASSERT_GT (peak (shifted, 0), 0.1f);

        juce::AudioBuffer<float> unshifted (1, noteAt + kickLength);
        for (int i = 0; i < unshifted.getNumSamples(); ++i)
            unshifted.setSample (0, i, atTheRenderRate.getSample (0, i * factor));

        const auto delay = measuredDelay (unshifted, shifted, noteAt, kickLength - 32);
        EXPECT_EQ (oversampled.processor.getLatencySamples(), (int) std::lround (delay))
            << "exponent " << exponent << ", measured delay " << delay;
    }
}

TEST (SynthProcessor, OutOfRangeOversamplingSettingsAreReadClamped)
{
    struct Case { int stored; int latency; };
    for (const auto [stored, latency] : { Case { -5, 0 }, Case { 3, 4 }, Case { 1 << 30, 4 } })
    {
        SynthHarness harness (1, stored);
        EXPECT_EQ (harness.dependencies().synthProcessor.getLatencySamples(), latency) << "stored " << stored;
        expectExactlySilent (harness.render (2048));
    }
}

TEST (SynthProcessor, ANoteInsideAnOversampledBlockStartsAtItsScaledPosition)
{
    // A note 10 samples into a block starts 20 samples into the 2x block: the output is that of
    // a note at the block's start, delayed by exactly 10 host samples. Both notes come after the
    // settings' first glides (from their initial values) are over, and a -75 dB noise layer that
    // runs regardless of notes makes the match close but not exact.
    constexpr int blockStart = 4 * SynthHarness::blockSize;
    SynthHarness early (1, 1), late (1, 1);
    for (auto* harness : { &early, &late })
    {
        harness->setParameter ("drumDecay", 0.3f);
        harness->setParameter ("drumPitch", 300.0f);
        harness->setParameter ("drumClick", 1.0f);
    }

    const auto reference = early.render (8192, { noteOn (blockStart, drum) });
    const auto delayed = late.render (8192, { noteOn (blockStart + 10, drum) });

    EXPECT_GT (peak (reference, 0), 0.1f);
    EXPECT_LT (maximumDifference (reference, delayed, 10), 2.0e-3f);
    EXPECT_GT (maximumDifference (reference, delayed, 9), 1.0e-2f);
    EXPECT_GT (maximumDifference (reference, delayed, 11), 1.0e-2f);
}

TEST (SynthProcessor, PadPressesLandAtSamplesOneTwoThreeAndLeaveAsMidiWithoutOversampling)
{
    SynthHarness harness (1, 0);
    auto& queue = harness.dependencies().padMidiQueue;
    queue.push (juce::MidiMessage::noteOn (10, kick, (juce::uint8) 127));
    queue.push (juce::MidiMessage::noteOn (10, drum, (juce::uint8) 127));
    queue.push (juce::MidiMessage::noteOff (10, kick));

    juce::AudioBuffer<float> block (2, SynthHarness::blockSize);
    block.clear();
    juce::MidiBuffer midi;
    harness.processor.processBlock (block, midi);

    std::vector<std::pair<int, int>> events;
    for (const auto metadata : midi)
        events.emplace_back (metadata.samplePosition, metadata.getMessage().getNoteNumber());

    const std::vector<std::pair<int, int>> expected { { 1, kick }, { 2, drum }, { 3, kick } };
    EXPECT_EQ (events, expected);
    EXPECT_GT (peak (block, 0), 0.0f);
}

TEST (SynthProcessor, TheOutputDoesNotDependOnTheBlockSizes)
{
    for (int exponent = 0; exponent <= 2; ++exponent)
    {
        SynthHarness fixed (5, exponent), random (5, exponent), longer (5, exponent);
        for (auto* harness : { &fixed, &random, &longer })
            makeKitAudible (*harness);

        const auto notes = wholeKit (7001);
        const auto reference = fixed.render (48000, notes);

        std::mt19937 generator (1234);
        std::uniform_int_distribution<int> sizes (1, SynthHarness::blockSize);
        const auto randomBlocks = random.render (48000, notes, [&] { return sizes (generator); });

        // Longer than prepared: rendered in pieces of the prepared size.
        const auto longBlocks = longer.render (48000, notes, [] { return 3 * SynthHarness::blockSize + 7; });

        EXPECT_GT (peak (reference, 0), 0.01f);
        EXPECT_LT (maximumDifference (reference, randomBlocks), 1.0e-5f) << "exponent " << exponent;
        EXPECT_LT (maximumDifference (reference, longBlocks), 1.0e-5f) << "exponent " << exponent;
    }
}

TEST (SynthProcessor, NoNonFiniteOrSubnormalSampleAtAnyParameterExtreme)
{
    for (const auto normalised : { 0.0f, 1.0f })
    {
        for (int exponent = 0; exponent <= 2; exponent += 2)
        {
            SynthHarness harness (5, exponent);
            for (auto* parameter : harness.processor.getParameters())
                if (dynamic_cast<parameters::AudioParameterFloat*> (parameter) != nullptr)
                    parameter->setValueNotifyingHost (normalised);

            std::vector<TimedMessage> messages;
            for (const auto lane : { 102, 103, 112, 113, 104, 105, 114, 115, 106, 107, 116, 117, 108, 109, 118, 119 })
                messages.push_back (controller (0, lane, normalised > 0.5f ? 127 : 0));
            messages.push_back ({ 0, juce::MidiMessage::pitchWheel (10, normalised > 0.5f ? 16383 : 0) });
            for (const auto& note : wholeKit (6000))
                messages.push_back (note);

            const auto output = harness.render (5 * 48000, messages);

            for (int channel = 0; channel < output.getNumChannels(); ++channel)
                for (int i = 0; i < output.getNumSamples(); ++i)
                {
                    const auto x = output.getSample (channel, i);
                    ASSERT_TRUE (std::isfinite (x) && (x == 0.0f || std::abs (x) >= std::numeric_limits<float>::min()))
                        << "channel " << channel << ", sample " << i << ": " << x << " at normalised " << normalised
                        << ", exponent " << exponent;
                }
        }
    }
}

TEST (SynthProcessor, EveryRateAndFactorGivesFiniteSamplesBelowTwelveDecibels)
{
    // The filters run at the host rate times the factor; fixed cutoffs (the Snare's 9 kHz noise
    // low-pass) and high ones (the Cymbal's band-pass bent upwards) lie above its Nyquist
    // frequency at the low rates. "Bright" pushes every pitch and cutoff to the top.
    constexpr double rates[] = { 8000.0, 11025.0, 16000.0, 22050.0, 44100.0, 48000.0, 96000.0, 192000.0 };
    constexpr float limit = 3.98107f; // +12 dBFS
    const std::vector<juce::String> brightening { "kickPitch", "drumPitch", "drumFMFreq", "snareFrequency", "cymbalPitch",
                                                  "cymbalFilterCutoff", "cymbalBend", "cymbalResonance", "snareResonance" };

    for (const auto rate : rates)
        for (int exponent = 0; exponent <= 2; ++exponent)
            for (const auto bright : { false, true })
            {
                SynthHarness harness (5, exponent, SynthHarness::blockSize, rate);
                makeKitAudible (harness);
                if (bright)
                    for (const auto& id : brightening)
                        harness.setNormalisedParameter (id, 1.0f);

                const auto spacing = (int) (0.05 * rate);
                std::vector<TimedMessage> messages { { 0, juce::MidiMessage::pitchWheel (10, bright ? 16383 : 8192) } };
                for (const auto& note : wholeKit (spacing))
                    messages.push_back (note);
                const auto output = harness.render (6 * spacing, messages);

                int nonFinite = 0;
                float loudest = 0.0f;
                for (int channel = 0; channel < output.getNumChannels(); ++channel)
                    for (int i = 0; i < output.getNumSamples(); ++i)
                    {
                        const auto x = output.getSample (channel, i);
                        nonFinite += std::isfinite (x) ? 0 : 1;
                        loudest = std::max (loudest, std::isfinite (x) ? std::abs (x) : 0.0f);
                    }
                const auto where = juce::String (rate) + " Hz, exponent " + juce::String (exponent) + (bright ? ", bright" : "");
                EXPECT_EQ (nonFinite, 0) << where;
                EXPECT_LT (loudest, limit) << where;
            }
}


TEST (SynthProcessor, SoundAlreadyInTheBufferPassesTheOversamplerAfterSilentBlocks)
{
    // Silent blocks are not filtered on the way up; the first block with content must be.
    for (const auto exponent : { 1, 2 })
    {
        SynthHarness harness (1, exponent);
        auto& synthProcessor = harness.dependencies().synthProcessor;
        juce::AudioBuffer<float> buffer (2, SynthHarness::blockSize);
        juce::MidiBuffer midi;

        for (int block = 0; block < 4; ++block)
        {
            buffer.clear();
            synthProcessor.processBlock (buffer, midi);
        }

        for (int block = 0; block < 2; ++block)
        {
            for (int channel = 0; channel < 2; ++channel)
                juce::FloatVectorOperations::fill (buffer.getWritePointer (channel), 0.25f, SynthHarness::blockSize);
            synthProcessor.processBlock (buffer, midi);
        }

        // A constant passes the filters unchanged once they settle; the master stage's centred pan
        // scales it by about 0.7071.
        EXPECT_NEAR (buffer.getSample (0, SynthHarness::blockSize - 1), 0.25f * 0.70710678f, 1.0e-3f) << "exponent " << exponent;
    }
}

TEST (SynthProcessor, AnOutputClearedBeforehandGivesTheSameBitsAsOneThatIsWrittenInFull)
{
    // A host buffer flagged as cleared lets silent voices leave their direct pairs alone and the
    // master stage only move its ramps on. Whatever the buffer held before, the output must be the
    // same to the bit as with every stage run in full: an unflagged buffer whose main pair holds
    // +0 and whose direct pairs hold old samples, which the voices must overwrite. Volumes change
    // while the kit is silent, so that ramps that failed to move on show in the later notes.
    const std::vector<TimedMessage> notes { noteOn (600, kick), noteOn (700, drum), noteOn (900, snare), noteOn (1000, cymbal),
                                            noteOn (40000, kick), noteOn (40001, cymbal), noteOn (100000, snare), noteOn (100000, drum),
                                            noteOn (100200, kick) };
    constexpr int changeAt = 90000, length = 110000;

    std::array<juce::AudioBuffer<float>, 2> outputs;
    for (const auto flagged : { true, false })
    {
        SynthHarness harness;
        makeKitAudible (harness);
        auto& synthProcessor = harness.dependencies().synthProcessor;
        auto& output = outputs[flagged ? 0 : 1];
        output.setSize (10, length);

        std::mt19937 generator (99);
        std::uniform_int_distribution<int> sizes (1, SynthHarness::blockSize);
        for (int start = 0; start < length;)
        {
            // A note starts a block: a ramp that starts with that block is heard.
            auto n = std::min (sizes (generator), length - start);
            for (const auto& timed : notes)
                if (timed.samplePosition > start && timed.samplePosition < start + n)
                    n = timed.samplePosition - start;
            if (start <= changeAt && changeAt < start + n)
            {
                harness.setParameter ("masterVolume", -7.0f);
                harness.setParameter ("kickVolume", -3.0f);
                harness.setParameter ("cymbalPan", 0.4f);
            }

            juce::AudioBuffer<float> block (10, n);
            if (flagged)
                block.clear();
            else
                for (int channel = 0; channel < 10; ++channel)
                    juce::FloatVectorOperations::fill (block.getWritePointer (channel), channel < 2 ? 0.0f : -0.75f, n);

            juce::MidiBuffer midi;
            for (const auto& timed : notes)
                if (timed.samplePosition >= start && timed.samplePosition < start + n)
                    midi.addEvent (timed.message, timed.samplePosition - start);

            synthProcessor.processBlock (block, midi);
            for (int channel = 0; channel < 10; ++channel)
                output.copyFrom (channel, start, block, channel, 0, n);
            start += n;
        }
    }

    for (int channel = 0; channel < 10; ++channel)
    {
        ASSERT_EQ (peak (outputs[0], channel, changeAt - 2 * SynthHarness::blockSize, 10000), 0.0f) << "channel " << channel << ": the kit should be silent";
        EXPECT_GT (peak (outputs[0], channel, 40000), 0.0f) << "channel " << channel;
        for (int i = 0; i < length; ++i)
        {
            const auto a = outputs[0].getSample (channel, i), b = outputs[1].getSample (channel, i);
            ASSERT_EQ (std::memcmp (&a, &b, sizeof (float)), 0) << "channel " << channel << ", sample " << i << ": " << a << " for " << b;
        }
    }
}

// JUCE's VST3 wrapper passes on whatever offset the host sent. An event before the block plays at
// its first sample, one after it at its last, at every factor and in a block longer than
// prepared; the MIDI leaves the plug-in with those positions.
TEST (SynthProcessor, HostOffsetsBeyondTheBlockAreLimitedToIt)
{
    for (int exponent = 0; exponent <= 2; ++exponent)
        for (const auto blockLength : { SynthHarness::blockSize, 3 * SynthHarness::blockSize + 7 })
        {
            SCOPED_TRACE (testing::Message() << "exponent " << exponent << ", block of " << blockLength);
            const auto last = blockLength - 1;
            SynthHarness limited (5, exponent), placed (5, exponent);
            makeKitAudible (limited);
            makeKitAudible (placed);

            juce::MidiBuffer beyond;
            beyond.addEvent (juce::MidiMessage::noteOn (10, kick, (juce::uint8) 127), INT_MIN);
            beyond.addEvent (juce::MidiMessage::noteOn (10, drum, (juce::uint8) 127), -1);
            beyond.addEvent (juce::MidiMessage::noteOn (10, cymbal, (juce::uint8) 127), blockLength);
            beyond.addEvent (juce::MidiMessage::noteOn (10, snare, (juce::uint8) 127), INT_MAX);

            juce::MidiBuffer within;
            within.addEvent (juce::MidiMessage::noteOn (10, kick, (juce::uint8) 127), 0);
            within.addEvent (juce::MidiMessage::noteOn (10, drum, (juce::uint8) 127), 0);
            within.addEvent (juce::MidiMessage::noteOn (10, cymbal, (juce::uint8) 127), last);
            within.addEvent (juce::MidiMessage::noteOn (10, snare, (juce::uint8) 127), last);

            const auto expected = playBlockThenListen (placed, blockLength, within);
            const auto actual = playBlockThenListen (limited, blockLength, beyond);

            EXPECT_EQ (positionsOf (beyond), (std::vector<int> { 0, 0, last, last }));
            EXPECT_GT (peak (expected, 0), 0.01f);
            EXPECT_EQ (maximumDifference (expected, actual), 0.0f);
        }
}

// Controllers 102-119 on every sample, 9,216 events in a block of 512, as a host that records
// modulation may send: every event reaches the voices in a block longer than prepared as in
// blocks of the prepared size, and leaves the plug-in as it came, at every factor.
TEST (SynthProcessor, ControllersOnEverySamplePlayAndLeaveAsTheyCame)
{
    constexpr int length = 4 * SynthHarness::blockSize;
    constexpr int drums[] { kick, drum, snare, cymbal };
    std::vector<TimedMessage> messages;
    for (int sample = 0; sample < length; ++sample)
    {
        for (int number = 102; number <= 119; ++number)
            messages.push_back (controller (sample, number, (sample / 7 + 5 * number) % 128));
        if (sample % 500 == 100)
            messages.push_back (noteOn (sample, drums[sample / 500 % 4]));
    }

    for (int exponent = 0; exponent <= 2; ++exponent)
    {
        SCOPED_TRACE (testing::Message() << "exponent " << exponent);
        SynthHarness blockwise (5, exponent), whole (5, exponent);
        makeKitAudible (blockwise);
        makeKitAudible (whole);

        const auto numChannels = whole.processor.getTotalNumOutputChannels();
        juce::AudioBuffer<float> expected (numChannels, length);
        expected.clear();
        for (int start = 0; start < length; start += SynthHarness::blockSize)
        {
            std::vector<TimedMessage> share;
            for (const auto& [position, message] : messages)
                if (position >= start && position < start + SynthHarness::blockSize)
                    share.push_back ({ position - start, message });

            auto midi = denseMidi (share);
            juce::AudioBuffer<float> block (expected.getArrayOfWritePointers(), numChannels, start, SynthHarness::blockSize);
            blockwise.processor.processBlock (block, midi);
            EXPECT_EQ (midi.getNumEvents(), (int) share.size());
        }

        auto midi = denseMidi (messages);
        const auto sent = midi;
        juce::AudioBuffer<float> actual (numChannels, length);
        actual.clear();
        whole.processor.processBlock (actual, midi);

        ASSERT_EQ (midi.data.size(), sent.data.size());
        EXPECT_EQ (std::memcmp (midi.data.begin(), sent.data.begin(), (size_t) sent.data.size()), 0);
        EXPECT_GT (peak (expected, 0), 0.01f);
        EXPECT_EQ (maximumDifference (expected, actual), 0.0f);
    }
}

// 100,000 note-ons at one instant (a host's stuck loop): the block plays them in one pass, as the
// single note they amount to, and hands them all back.
TEST (SynthProcessor, AHundredThousandNotesAtOneInstantPlayAsOne)
{
    for (int exponent = 0; exponent <= 2; exponent += 2)
    {
        SynthHarness flooded (5, exponent), single (5, exponent);
        makeKitAudible (flooded);
        makeKitAudible (single);

        auto many = denseMidi (std::vector<TimedMessage> (100000, noteOn (100, kick)));
        auto one = denseMidi ({ noteOn (100, kick) });

        const auto expected = playBlockThenListen (single, SynthHarness::blockSize, one);
        const auto actual = playBlockThenListen (flooded, SynthHarness::blockSize, many);

        EXPECT_EQ (many.getNumEvents(), 100000);
        EXPECT_GT (peak (expected, 0), 0.01f);
        EXPECT_EQ (maximumDifference (expected, actual), 0.0f) << "exponent " << exponent;
    }
}

} // namespace orbo::vintor::test
