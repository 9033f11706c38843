#include "SynthHarness.h"

#include "core/AudioParameterFloat.h"
#include "core/Parameters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <random>

namespace orbo::vintor::test
{
namespace
{
    constexpr int kickNoteNumber = 36, drumNoteNumber = 38;
    constexpr int noteAt = 480;

    /** The frequency of a channel from its rising zero crossings between two times (linear
        interpolation between the samples around each crossing). */
    double measureFrequency (const juce::AudioBuffer<float>& output, int channel, double fromSeconds, double toSeconds)
    {
        const auto* x = output.getReadPointer (channel);
        const auto from = (int) (fromSeconds * SynthHarness::sampleRate);
        const auto to = (int) (toSeconds * SynthHarness::sampleRate);

        double first = -1.0, last = -1.0;
        int crossings = 0;

        for (int i = from; i < to; ++i)
        {
            if (x[i - 1] < 0.0f && x[i] >= 0.0f)
            {
                const auto t = (i - 1) + (double) -x[i - 1] / (double) (x[i] - x[i - 1]);
                if (crossings++ == 0)
                    first = t;
                last = t;
            }
        }

        return crossings > 1 ? (crossings - 1) * SynthHarness::sampleRate / (last - first) : 0.0;
    }

    /** The magnitude of one frequency in a Hann-windowed stretch of a channel (Goertzel). */
    double magnitudeAt (const juce::AudioBuffer<float>& output, int channel, double hz, double fromSeconds, double toSeconds)
    {
        const auto from = (int) (fromSeconds * SynthHarness::sampleRate);
        const auto length = (int) ((toSeconds - fromSeconds) * SynthHarness::sampleRate);
        const auto coefficient = 2.0 * std::cos (juce::MathConstants<double>::twoPi * hz / SynthHarness::sampleRate);

        double previous = 0.0, beforePrevious = 0.0;
        for (int i = 0; i < length; ++i)
        {
            const auto window = 0.5 - 0.5 * std::cos (juce::MathConstants<double>::twoPi * i / (length - 1));
            const auto current = window * output.getSample (channel, from + i) + coefficient * previous - beforePrevious;
            beforePrevious = previous;
            previous = current;
        }

        return std::sqrt (previous * previous + beforePrevious * beforePrevious - coefficient * previous * beforePrevious);
    }

    void setChoice (SynthHarness& harness, const juce::String& id, int index)
    {
        auto* parameter = harness.dependencies().parameterState.getParameter (id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 ((float) index));
    }
}

TEST (KickVoice, PitchFollowsKickPitch)
{
    for (const auto hz : { 40.0f, 80.0f, 160.0f, 320.0f })
    {
        SynthHarness harness (1);
        harness.setParameter ("kickPitch", hz);
        harness.setParameter ("kickBend", 0.0f);
        harness.setParameter ("kickShape", 0.0f);
        harness.setParameter ("kickDecay", 1.0f);

        const auto output = harness.render (48000, { noteOn (noteAt, kickNoteNumber) });
        const auto measured = measureFrequency (output, 0, 0.1, 0.6);

        // The parameter stores the nearest step of its range; the tail runs at the set pitch.
        const auto stored = harness.dependencies().parameterState.getRawParameterValue ("kickPitch")->load();
        EXPECT_NEAR (measured, stored, stored * 0.005) << "kickPitch " << hz;
    }
}

TEST (KickVoice, BendRaisesThePitchAtTheStartOnly)
{
    SynthHarness harness (1);
    harness.setParameter ("kickPitch", 50.0f);
    harness.setParameter ("kickBend", 1.0f);
    harness.setParameter ("kickTime", 0.1f);
    harness.setParameter ("kickDecay", 1.0f);

    const auto output = harness.render (48000, { noteOn (noteAt, kickNoteNumber) });

    EXPECT_GT (measureFrequency (output, 0, 0.012, 0.03), 100.0);
    EXPECT_NEAR (measureFrequency (output, 0, 0.3, 0.8), 50.0, 1.0);
}

TEST (Voices, AHitAfterARestSoundsAsIfNothingHadPlayedBefore)
{
    // The noise generators, their filters and the body's noise run on with time, not with notes,
    // and a body at rest restarts its phase: once a voice has fallen silent, what it played before
    // leaves no trace. The same hit, after an earlier one or after nothing, in the same blocks of
    // random lengths, sounds the same to the last bit.
    constexpr int kickNote = 36, snareNote = 40, laterHit = 96000 + 123;
    struct Case
    {
        int note;
        std::vector<std::pair<const char*, float>> settings;
    };
    const Case cases[] = {
        { kickNote, { { "kickClick", 1.0f }, { "kickClickType", -1.0f }, { "kickDecay", 0.04f } } }, // a click of noise only
        { snareNote,
          { { "snareNoise", 1.0f }, { "snareReverb", 1.0f }, { "snareBody", 1.0f }, { "snareNoiseDecay", 0.05f }, { "snareReverbDecay", 0.25f } } },
    };

    for (const auto& c : cases)
    {
        juce::AudioBuffer<float> outputs[2];
        for (int history = 0; history < 2; ++history)
        {
            SynthHarness harness (5);
            for (const auto& [id, value] : c.settings)
                harness.setParameter (id, value);

            std::vector<TimedMessage> messages { noteOn (laterHit, c.note) };
            if (history == 1)
                messages.push_back (noteOn (noteAt, c.note));

            std::mt19937 random (7u); // the same blocks: a filter snaps a tail to zero at a block's end
            outputs[history] = harness.render (laterHit + 24000, messages, [&random] { return 1 + (int) (random() % SynthHarness::blockSize); });
        }

        ASSERT_GT (peak (outputs[0], 0, laterHit), 0.01f) << "note " << c.note;
        for (int channel = 0; channel < outputs[0].getNumChannels(); ++channel)
            for (int i = laterHit; i < outputs[0].getNumSamples(); ++i)
                ASSERT_EQ (outputs[1].getSample (channel, i), outputs[0].getSample (channel, i))
                    << "note " << c.note << ", channel " << channel << ", sample " << i;
    }
}

TEST (DrumVoice, TheSoundEndsWhenTheDecayHasRunItsCourse)
{
    for (const auto decay : { 0.1f, 0.5f, 1.5f })
    {
        SynthHarness harness (1);
        harness.setParameter ("drumDecay", decay);
        harness.setParameter ("drumBend", 0.0f);
        harness.setParameter ("drumClick", 0.0f);

        const auto output = harness.render (2 * 48000, { noteOn (noteAt, drumNoteNumber) });

        // Attack 2 ms, then the release over drumDecay reaches exactly 0.
        const auto expectedEnd = noteAt + (0.002 + decay) * SynthHarness::sampleRate;
        EXPECT_NEAR (lastSoundingSample (output, 0), expectedEnd, 0.002 * SynthHarness::sampleRate) << "drumDecay " << decay;
    }
}

TEST (SnareVoice, TheBodySoundsOneOctaveBelowTheFrequency)
{
    SynthHarness harness (1);
    harness.setParameter ("snareFrequency", 1000.0f);
    harness.setParameter ("snareNoise", 0.0f);
    harness.setParameter ("snareReverb", 0.0f);
    harness.setParameter ("snareBody", 1.0f);

    const auto output = harness.render (9600, { noteOn (noteAt, 40) });
    const auto stored = harness.dependencies().parameterState.getRawParameterValue ("snareFrequency")->load();

    // Hold 44 ms, then a 20 ms release; the first quarter cycle runs at half speed.
    EXPECT_NEAR (measureFrequency (output, 0, 0.015, 0.05), stored * 0.5, stored * 0.5 * 0.01);
}

TEST (CymbalVoice, TheToneIsTwoSquaresAtThePitchAndItsFixedRatio)
{
    SynthHarness harness (1);
    harness.setParameter ("cymbalPitch", 800.0f);
    harness.setParameter ("cymbalMix", 1.0f);
    harness.setParameter ("cymbalStrike", 0.0f);
    harness.setParameter ("cymbalDecay", 2.0f);
    harness.setParameter ("cymbalFilterCutoff", 900.0f);
    harness.setParameter ("cymbalResonance", 0.0f);

    const auto output = harness.render (24000, { noteOn (noteAt, 41) });
    const auto pitch = (double) harness.dependencies().parameterState.getRawParameterValue ("cymbalPitch")->load();

    const auto first = magnitudeAt (output, 0, pitch, 0.1, 0.4);
    const auto second = magnitudeAt (output, 0, pitch * 1.2468892, 0.1, 0.4);

    for (const auto between : { pitch * 0.9, pitch * 1.12, pitch * 1.4 })
    {
        EXPECT_GT (first, 10.0 * magnitudeAt (output, 0, between, 0.1, 0.4)) << between << " Hz";
        EXPECT_GT (second, 10.0 * magnitudeAt (output, 0, between, 0.1, 0.4)) << between << " Hz";
    }
}

TEST (ControllerLanes, ALaneMovesItsDestinationAndValue63IsNeutral)
{
    const auto renderKick = [] (std::optional<int> controllerValue)
    {
        SynthHarness harness (1);
        harness.setParameter ("kickDecay", 0.3f);
        harness.setParameter ("kickClick", 0.0f);
        setChoice (harness, "kickMod1Destination", 0);
        harness.setParameter ("kickMod1Intensity", 0.5f);

        std::vector<TimedMessage> messages;
        if (controllerValue.has_value())
            messages.push_back (controller (0, 102, *controllerValue));
        messages.push_back (noteOn (noteAt, kickNoteNumber));

        return harness.render (3 * 48000, messages);
    };

    const auto plain = renderKick (std::nullopt);
    const auto neutral = renderKick (63);

    for (int i = 0; i < plain.getNumSamples(); ++i)
        ASSERT_EQ (plain.getSample (0, i), neutral.getSample (0, i)) << "sample " << i;

    // Lane 1 on Decay at half intensity: the release time moves by half the range (2.66 s) per
    // unit of lane value, clamped to the range. The amplitude envelope runs attack 1.4 ms, hold
    // 44 ms and the release, which falls from the peak 0.81 (amount 0.9 squared) and so arrives
    // at 0 after T ln ((0.81 + r) / r) / ln ((1 + r) / r) of its time T, r = e^-2.95.
    const auto ratio = std::exp (-2.95);
    const auto releaseShare = std::log ((0.81 + ratio) / ratio) / std::log ((1.0 + ratio) / ratio);

    struct Case { std::optional<int> value; double release; };
    for (const auto& [value, release] : { Case { std::nullopt, 0.3 }, Case { 127, 0.3 + 1.33 }, Case { 0, 0.04 } })
    {
        const auto output = renderKick (value);
        const auto expectedEnd = noteAt + (0.0014 + 0.044 + release * releaseShare) * SynthHarness::sampleRate;
        EXPECT_NEAR (lastSoundingSample (output, 0), expectedEnd, 0.002 * SynthHarness::sampleRate)
            << "controller value " << value.value_or (-1);
    }
}

TEST (ControllerLanes, TheSumReachesTheChosenParameterOfTheLanesOwnVoiceOnly)
{
    SynthHarness harness (1);
    auto& parameters = harness.dependencies().parameters;
    setChoice (harness, "kickMod1Destination", 0);
    harness.setParameter ("kickMod1Intensity", 1.0f);
    setChoice (harness, "kickMod2Destination", 0);
    harness.setParameter ("kickMod2Intensity", 0.25f);

    harness.render (SynthHarness::blockSize, { controller (0, 102, 127), controller (0, 103, 0) });
    EXPECT_FLOAT_EQ (parameters.kickDecay->modulationValue.value, 1.0f - 0.25f);

    setChoice (harness, "kickMod1Destination", 1);
    harness.render (SynthHarness::blockSize);
    EXPECT_FLOAT_EQ (parameters.kickDecay->modulationValue.value, -0.25f);
    EXPECT_FLOAT_EQ (parameters.kickPitch->modulationValue.value, 1.0f);

    // The Drum's first lane modulates the Drum's Decay, never the Kick's.
    setChoice (harness, "drumMod1Destination", 0);
    harness.setParameter ("drumMod1Intensity", 1.0f);
    harness.render (SynthHarness::blockSize, { controller (0, 104, 0) });
    EXPECT_FLOAT_EQ (parameters.drumDecay->modulationValue.value, -1.0f);
    EXPECT_FLOAT_EQ (parameters.kickDecay->modulationValue.value, -0.25f);
}

} // namespace orbo::vintor::test
