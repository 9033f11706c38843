/*
 * Tests the Vintor synthesiser by driving it directly over a SynthHarness's parameter state, with
 * no plug-in processing in between. SynthesiserFixture builds a second synthesiser from the
 * harness's dependencies and renders one block at a time, placing every given message at sample 0.
 * The harness also serves for parameter changes, visualisation broadcasters and full renders.
 * Voice indices follow the Voice enum. Output channels 0-1 are the main pair, and the four voices'
 * direct pairs follow from channel 2. Several checks compare renders bit for bit with memcmp or
 * exact equality, so any change in arithmetic order shows up as a failure.
 */
#include "SynthHarness.h"

#include "core/AudioParameterFloat.h"
#include "core/Parameters.h"
#include "synth/LaneModulation.h"
#include "synth/SynthesiserVoiceBase.h"
#include "synth/VintorSynthesiser.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <random>

namespace orbo::vintor::test
{
namespace
{
    // Indices passed to getVoice. Tests rely on the voices sitting in this order, and they use -1
    // to mean that no voice should start.
    enum Voice { kickVoice, drumVoice, snareVoice, cymbalVoice };

    /** A second synthesiser over the parameters of a plug-in instance, rendered directly. */
    struct SynthesiserFixture
    {
        // Short decays let renderSeconds reach the end of a note well within its span. The
        // synthesiser is prepared for SynthHarness::blockSize, which is the only length the
        // fixture's own renders request.
        SynthesiserFixture()
        {
            harness.setParameter ("kickDecay", 0.2f);
            harness.setParameter ("drumDecay", 0.2f);
            synthesiser.setCurrentPlaybackSampleRate (SynthHarness::sampleRate);
            synthesiser.prepare (SynthHarness::blockSize);
        }

        // Each call uses a fresh, cleared buffer, so nothing carries over between blocks except
        // the synthesiser's own state. The channel count decides which direct pairs exist.
        juce::AudioBuffer<float> render (int numChannels, std::vector<juce::MidiMessage> messages = {})
        {
            juce::AudioBuffer<float> buffer (numChannels, SynthHarness::blockSize);
            buffer.clear();

            juce::MidiBuffer midi;
            for (const auto& message : messages)
                midi.addEvent (message, 0);

            synthesiser.renderNextBlock (buffer, midi, 0, buffer.getNumSamples());
            return buffer;
        }

        /** Renders until the note's sound has surely ended (the decays are 0.2 s). */
        void renderSeconds (double seconds, std::vector<juce::MidiMessage> messages = {})
        {
            // The first block carries the messages. After it come floor(seconds * sampleRate /
            // blockSize) empty blocks, so the tail of a partial block is dropped while the extra
            // first block makes up for it.
            render (2, std::move (messages));
            for (int i = 0; i < (int) (seconds * SynthHarness::sampleRate) / SynthHarness::blockSize; ++i)
                render (2);
        }

        // This reports JUCE's notion of an active voice, which covers sustain-pedal holds and
        // tail-offs as well as sounding notes.
        bool isPlaying (Voice voice) { return synthesiser.getVoice (voice)->isVoiceActive(); }

        const SynthesiserVoiceBase& voice (Voice index)
        {
            // This assumes each voice derives from SynthesiserVoiceBase; the result is not checked
            // before it is dereferenced.
            return *dynamic_cast<SynthesiserVoiceBase*> (synthesiser.getVoice (index));
        }

        // The harness is declared before the synthesiser, so it is constructed first and its
        // dependencies exist when the synthesiser takes them.
        SynthHarness harness { 1 };
        VintorSynthesiser synthesiser { harness.dependencies().parameterState,
                                        harness.dependencies().parameters,
                                        harness.dependencies().visualisations };
    };
}

// Routing depends only on pitch class. 36, 48 and 60 are all C (for example, 48 % 12 == 36 % 12),
// so all three reach the Kick. D, E and F go to the drum, snare and cymbal, and C# and D# start
// nothing. The varied channels show that the channel is ignored.
TEST (VintorSynthesiser, NotesReachTheirDrumByPitchClassOnAnyChannel)
{
    struct Case { int channel; int note; int voice; };
    for (const auto [channel, note, voice] : { Case { 10, 36, kickVoice }, Case { 1, 48, kickVoice }, Case { 16, 60, kickVoice },
                                               Case { 3, 38, drumVoice }, Case { 10, 40, snareVoice }, Case { 7, 41, cymbalVoice },
                                               Case { 10, 37, -1 }, Case { 10, 39, -1 } })
    {
        SynthesiserFixture fixture;
        fixture.render (2, { juce::MidiMessage::noteOn (channel, note, (juce::uint8) 100) });

        // Exactly one voice, or none, may be active for each note.
        for (int index = 0; index < 4; ++index)
            EXPECT_EQ (fixture.isPlaying ((Voice) index), index == voice) << "note " << note << ", voice " << index;
    }
}

TEST (VintorSynthesiser, ANoteEndsWhenItsSoundHasEndedAndNoPedalHoldsIt)
{
    // The pedal goes down, then the note starts and stops, all at sample 0 and in that order.
    // After 0.5 s the 0.2 s decay is long over, so only the pedal keeps the voice active.
    SynthesiserFixture fixture;

    // With the key up but the sustain pedal down, the finished note stays.
    fixture.renderSeconds (0.5, { juce::MidiMessage::controllerEvent (10, 64, 127),
                                  juce::MidiMessage::noteOn (10, 36, (juce::uint8) 100),
                                  juce::MidiMessage::noteOff (10, 36) });
    EXPECT_TRUE (fixture.isPlaying (kickVoice));

    // Releasing the pedal frees the finished note within the same block.
    fixture.render (2, { juce::MidiMessage::controllerEvent (10, 64, 0) });
    EXPECT_FALSE (fixture.isPlaying (kickVoice));

    // A note-off with tail-off leaves the note sounding until its envelopes are at rest.
    fixture.render (2, { juce::MidiMessage::noteOn (10, 38, (juce::uint8) 100), juce::MidiMessage::noteOff (10, 38) });
    EXPECT_TRUE (fixture.isPlaying (drumVoice));
    fixture.renderSeconds (0.5);
    EXPECT_FALSE (fixture.isPlaying (drumVoice));
}

TEST (VintorSynthesiser, PitchWheelAndLaneControllersReachEveryVoiceWithoutANote)
{
    SynthesiserFixture fixture;

    struct WheelCase { int value; float expected; };
    // The wheel maps to (value - 8192) / 8192. 8192 gives 0, 0 gives -1, and 16383 gives 8191 /
    // 8192 ≈ 0.99987793, so full scale upward never quite reaches 1. Channel 5 shows that the
    // wheel is taken from any channel.
    for (const auto [value, expected] : { WheelCase { 8192, 0.0f }, WheelCase { 0, -1.0f }, WheelCase { 16383, 0.99987793f } })
    {
        fixture.render (2, { juce::MidiMessage::pitchWheel (5, value) });
        for (int index = 0; index < 4; ++index)
            EXPECT_FLOAT_EQ (fixture.voice ((Voice) index).getPitchWheel().value, expected) << "wheel " << value;
    }

    // Controller 104 is the Drum's first lane; the Kick's lanes stay where they were.
    const auto& lanes = fixture.synthesiser.getLaneSources();
    struct LaneCase { int controller; int value; int lane; float expected; };
    // The expected values fit (2v - 127) / 127, with 63 pinned to exactly 0 rather than -1/127. So
    // 64 gives 1/127 ≈ 0.007874, 62 gives -3/127 ≈ -0.023622, 127 gives 1 and 0 gives -1. Lane
    // index is voice * 4 plus the position in that voice's controller set.
    for (const auto [controller, value, lane, expected] : { LaneCase { 104, 63, 4, 0.0f }, LaneCase { 104, 62, 4, -0.023622f },
                                                            LaneCase { 104, 127, 4, 1.0f }, LaneCase { 119, 0, 15, -1.0f },
                                                            LaneCase { 113, 64, 3, 0.007874f } })
    {
        fixture.render (2, { juce::MidiMessage::controllerEvent (2, controller, value) });
        EXPECT_NEAR (lanes[(size_t) lane].value, expected, 1.0e-6f) << "controller " << controller << " = " << value;
    }

    // Lane 0 belongs to controller 102, which is never sent, so it must keep its initial 0.
    EXPECT_EQ (lanes[0].value, 0.0f);
}

TEST (VintorSynthesiser, DirectPairsAreWrittenOnlyWhenTheOutputHasThem)
{
    struct Case { int numChannels; int note; bool mainSounds; bool directSounds; };
    // A pair is written only when both of its channels exist. Three channels cut the Kick's pair
    // 2-3 in half, and five channels cut the drum's pair 4-5. A single channel has no complete
    // main pair, so nothing is audible at all.
    for (const auto [numChannels, note, mainSounds, directSounds] : { Case { 1, 36, false, false }, Case { 3, 36, true, false },
                                                                      Case { 4, 36, true, true }, Case { 5, 38, true, false },
                                                                      Case { 6, 38, true, true } })
    {
        SynthesiserFixture fixture;
        const auto output = fixture.render (numChannels, { juce::MidiMessage::noteOn (10, note, (juce::uint8) 127) });
        const auto directPair = note == 36 ? 2 : 4;

        // The synthesiser still writes the buffer even when nothing in it is audible.
        EXPECT_FALSE (output.hasBeenCleared());
        EXPECT_EQ (peak (output, 0) > 0.0f, mainSounds) << numChannels << " channels, note " << note;
        for (int channel = 1; channel < numChannels; ++channel)
        {
            // Channel 1 follows the main pair. Every other channel may sound only if it belongs to
            // the playing voice's own direct pair.
            const auto expected = channel < 2 ? mainSounds : (directSounds && (channel == directPair || channel == directPair + 1));
            EXPECT_EQ (peak (output, channel) > 0.0f, expected) << numChannels << " channels, note " << note << ", channel " << channel;
        }
    }
}

TEST (VintorSynthesiser, VoicesReportTriggerLevelsAndDeviationsToTheEditor)
{
    SynthesiserFixture fixture;
    // A full bend at a 50 Hz base pitch makes the pitch envelope's deviation large enough to stay
    // above 10 Hz at the end of the first block.
    fixture.harness.setParameter ("kickBend", 1.0f);
    fixture.harness.setParameter ("kickPitch", 50.0f);
    auto& visualisations = fixture.harness.dependencies().visualisations;

    // The broadcasters publish on their timer; calling it directly publishes what was stored.
    const auto publish = [] (RealtimeSafeValueBroadcaster<float>& broadcaster)
    {
        std::optional<float> published;
        const auto connection = broadcaster.signal.connect ([&] (float value) { published = value; });
        broadcaster.timerCallback();
        return published;
    };

    fixture.render (2, { juce::MidiMessage::noteOn (10, 36, (juce::uint8) 64), juce::MidiMessage::noteOn (10, 41, (juce::uint8) 127) });
    // Trigger levels are velocity / 127: 64 gives 64/127 and 127 gives 1. The drum was never
    // triggered, so it publishes nothing.
    EXPECT_EQ (publish (visualisations.kickTrigger), std::optional<float> (64.0f / 127.0f));
    EXPECT_EQ (publish (visualisations.cymbalTrigger), std::optional<float> (1.0f));
    EXPECT_EQ (publish (visualisations.drumTrigger), std::nullopt);

    // At the end of the block the pitch envelope still raises the Kick above its 50 Hz.
    const auto deviation = publish (visualisations.kickPitchDeviation);
    ASSERT_TRUE (deviation.has_value());
    EXPECT_GT (*deviation, 10.0f);

    // A note-off publishes 0 at once, while the envelope still sounds.
    fixture.render (2, { juce::MidiMessage::noteOff (10, 36) });
    EXPECT_EQ (publish (visualisations.kickTrigger), std::optional<float> (0.0f));

    // Once the pitch envelope is over the deviation is exactly 0 again.
    fixture.renderSeconds (1.5);
    EXPECT_EQ (publish (visualisations.kickPitchDeviation), std::optional<float> (0.0f));
}

TEST (VintorSynthesiser, RenderingInDoublePrecisionIsSilent)
{
    SynthesiserFixture fixture;
    // Ten channels give a direct pair for every voice, so the test checks that no output at all is
    // written when rendering in double.
    juce::AudioBuffer<double> buffer (10, 256);
    buffer.clear();

    juce::MidiBuffer midi;
    for (const auto note : { 36, 38, 40, 41 })
        midi.addEvent (juce::MidiMessage::noteOn (10, note, (juce::uint8) 127), 0);

    fixture.synthesiser.renderNextBlock (buffer, midi, 0, buffer.getNumSamples());

    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        EXPECT_EQ (buffer.getMagnitude (channel, 0, buffer.getNumSamples()), 0.0);
}

TEST (VintorSynthesiser, VolumeAndPanChangedWhileAVoiceIsSilentRampAsWhileItSounds)
{
    // A silent voice skips its output stage; the stage's ramps must still move on. Two runs play
    // the same two notes; one changes volume and pan while the first note sounds, the other once
    // it has ended, both at a block boundary. The second note must sound the same in both.
    struct Case { int note; const char* volume; const char* pan; int directPair; };
    for (const auto& [note, volume, pan, directPair] : { Case { 36, "kickVolume", "kickPan", 2 }, Case { 38, "drumVolume", "drumPan", 4 },
                                                         Case { 40, "snareVolume", "snarePan", 6 }, Case { 41, "cymbalVolume", "cymbalPan", 8 } })
    {
        // The change point is 190 blocks in, and the first note must already be silent 1000
        // samples before it. The second note starts 1000 samples after the change, and the render
        // then runs 4096 samples further.
        constexpr int changeAt = 190 * SynthHarness::blockSize, silentFrom = changeAt - 1000, noteAt = changeAt + 1000, length = noteAt + 4096;
        const std::vector<TimedMessage> notes { noteOn (0, note), noteOn (noteAt, note) };

        std::array<juce::AudioBuffer<float>, 2> outputs;
        for (const auto changeWhileSounding : { true, false })
        {
            SynthHarness harness;
            // The first run changes the parameters after one block, while the first note sounds.
            // The second run changes them at changeAt, once the note has ended.
            const auto changeSample = changeWhileSounding ? SynthHarness::blockSize : changeAt;
            auto first = harness.render (changeSample, notes);
            harness.setParameter (volume, -9.0f);
            harness.setParameter (pan, -0.6f);

            std::vector<TimedMessage> rest;
            // Only events at or after the split are kept, shifted to the start of the second
            // render. This drops the note-on at sample 0 from that render.
            for (const auto& timed : notes)
                if (timed.samplePosition >= changeSample)
                    rest.push_back ({ timed.samplePosition - changeSample, timed.message });
            const auto second = harness.render (length - changeSample, rest);

            auto& output = outputs[changeWhileSounding ? 0 : 1];
            output.setSize (second.getNumChannels(), length);
            for (int channel = 0; channel < output.getNumChannels(); ++channel)
            {
                // Both halves are spliced into one buffer, so the two runs can be compared sample
                // for sample from the second note onward.
                output.copyFrom (channel, 0, first, channel, 0, changeSample);
                output.copyFrom (channel, changeSample, second, channel, 0, length - changeSample);
            }
        }

        // This confirms that the second run really made its change while the voice was silent;
        // otherwise the comparison would prove nothing.
        ASSERT_EQ (peak (outputs[1], directPair, silentFrom, noteAt - silentFrom), 0.0f) << volume << ": the first note should have ended";
        ASSERT_GT (peak (outputs[1], directPair, noteAt), 0.0f) << volume;
        // The comparison is exact on every channel: the ramps must have advanced identically, not
        // just approximately.
        for (int channel = 0; channel < outputs[0].getNumChannels(); ++channel)
            for (int i = noteAt; i < length; ++i)
                ASSERT_EQ (outputs[1].getSample (channel, i), outputs[0].getSample (channel, i)) << volume << ": channel " << channel << ", sample " << i;
    }
}

TEST (VintorSynthesiser, LaneSumsFollowEveryChangeOfLaneValuesDestinationsAndIntensities)
{
    // The synthesiser sums the lanes again only when what they depend on changed. Random lane
    // controllers (inside blocks too), destination choices and intensities, often returning to
    // an earlier state, must leave every parameter's published modulation equal to a sum computed
    // afresh from the same lanes and settings.
    SynthesiserFixture fixture;
    auto& parameters = fixture.harness.dependencies().parameters;
    const auto& lanes = fixture.synthesiser.getLaneSources();

    // The wiring matrix is used only to reach the 32 destinations that wireLaneDestinations
    // assigns from the parameters. Its rows are read as the sums the synthesiser published.
    LaneModulationMatrix wiring;
    wireLaneDestinations (wiring, parameters);

    // Rows are voices in Voice order, and columns are their four lanes, matching lane index voice
    // * 4 + column.
    const int controllers[4][4] = { { 102, 103, 112, 113 }, { 104, 105, 114, 115 }, { 106, 107, 116, 117 }, { 108, 109, 118, 119 } };
    std::mt19937 random { 15u };
    const auto pick = [&random] (int n) { return (int) (random() % (unsigned) n); };

    for (int block = 0; block < 400; ++block)
    {
        const auto voice = (size_t) pick (4), lane = (size_t) pick (4);
        juce::MidiBuffer midi;
        switch (pick (4))
        {
            case 0: // a lane value, at a random sample of the block
                // A third of the changes send the centre value 63, and destination and intensity
                // draw from small value sets. Earlier states therefore recur, which exercises the
                // path where the sums are deliberately not recomputed.
                midi.addEvent (juce::MidiMessage::controllerEvent (10, controllers[voice][lane], pick (3) == 0 ? 63 : pick (128)),
                               pick (SynthHarness::blockSize));
                break;
            case 1:
            {
                auto* choice = parameters.trackControls[voice].modDestinations[lane];
                choice->setValueNotifyingHost (choice->convertTo0to1 ((float) pick (3)));
                break;
            }
            case 2:
            {
                auto* intensity = parameters.trackControls[voice].modIntensities[lane];
                intensity->setValueNotifyingHost (intensity->convertTo0to1 (pick (2) == 0 ? 0.5f : -1.0f));
                break;
            }
            default: // nothing changes
                break;
        }

        juce::AudioBuffer<float> buffer (2, SynthHarness::blockSize);
        buffer.clear();
        fixture.synthesiser.renderNextBlock (buffer, midi, 0, buffer.getNumSamples());

        // The reference: the same lanes summed by a fresh matrix into targets of its own.
        std::array<ModulationValue, 16> laneCopies = lanes;
        std::array<ModulationTarget, 32> targets;
        LaneModulationMatrix reference;
        for (size_t k = 0; k < 16; ++k)
            reference.controlSources[k] = &laneCopies[k];
        for (size_t row = 0; row < 32; ++row)
            reference.controlDestinations[row] = &targets[row];
        // A fresh matrix has no cached state, so its result is the sum computed from scratch.
        enableLaneCells (reference, parameters);
        reference.processControlDestinations (SynthHarness::blockSize);

        for (size_t row = 0; row < 32; ++row)
        {
            const auto expected = targets[row].value, actual = wiring.controlDestinations[row]->value;
            // memcmp demands identical bits, so it also catches -0 against +0, which operator==
            // would accept.
            ASSERT_EQ (std::memcmp (&expected, &actual, sizeof (float)), 0) << "block " << block << ", row " << row << ": " << actual << " for " << expected;
        }

        for (int v = 0; v < 4; ++v)
            for (auto* parameter : parameters.getVoiceParameters (v))
                if (parameter != nullptr)
                {
                    // Each voice parameter's published modulation must match its target after
                    // every block, even blocks where nothing changed.
                    ASSERT_EQ (parameter->modulationValue.value, parameter->modulationTarget.value) << "block " << block << ", " << parameter->paramID;
                }
    }
}

TEST (VintorSynthesiser, SilentVoicesWriteZerosIntoTheirDirectPairsAndLeaveTheMainPair)
{
    // Whatever the host left in the buffer: a voice without a sound writes zeros into its own
    // pair and adds nothing to outputs 1-2, before a note, and again once its note has ended.
    SynthesiserFixture fixture;
    // The first pass has never played a note. The second plays a drum note, and the 100 empty
    // blocks that follow are counted on to let it end before the check.
    for (const auto& messages : { std::vector<juce::MidiMessage> {}, { juce::MidiMessage::noteOn (10, 38, (juce::uint8) 127) } })
    {
        fixture.render (10, messages);
        for (int block = 0; block < 100; ++block)
            fixture.render (10);

        juce::AudioBuffer<float> buffer (10, SynthHarness::blockSize);
        // Filling the buffer with non-zero values shows what the synthesiser overwrites and what
        // it leaves alone. Channels 2-9 are the four direct pairs.
        for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
            juce::FloatVectorOperations::fill (buffer.getWritePointer (channel), channel < 2 ? 0.25f : -0.5f, buffer.getNumSamples());

        juce::MidiBuffer midi;
        fixture.synthesiser.renderNextBlock (buffer, midi, 0, buffer.getNumSamples());

        for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                ASSERT_EQ (buffer.getSample (channel, i), channel < 2 ? 0.25f : 0.0f) << "channel " << channel << ", sample " << i;
    }
}

// Read in place from a host block's piece (positions from the piece's start, times the factor),
// merged with pad presses, the events split the render and reach the voices exactly as JUCE's own
// renderNextBlock plays the same events from a MidiBuffer: the same bits come out.
TEST (VintorSynthesiser, EventsReadInPlacePlayAsRenderNextBlockPlaysThem)
{
    struct Case { int factor; int pieceStart; bool pads; };
    // The piece covers renderLength / factor host samples. With factor 4 and the piece at 300, a
    // host event at 310 must reach the voices at sample (310 - 300) * 4 = 40.
    for (const auto [factor, pieceStart, pads] : { Case { 1, 0, false }, Case { 1, 0, true }, Case { 2, 0, true }, Case { 4, 300, false } })
    {
        SCOPED_TRACE (testing::Message() << "factor " << factor << ", piece at " << pieceStart << (pads ? ", pads" : ""));
        SynthesiserFixture expected, actual;
        std::mt19937 random (11);
        const auto renderLength = SynthHarness::blockSize;
        const auto pieceLength = renderLength / factor;
        float loudest = 0.0f;

        for (int block = 0; block < 24; ++block)
        {
            // Host events within the piece: notes, lane controllers, pitch wheel and system
            // exclusive, some closer together than JUCE's shortest sub-block, one at each end.
            juce::MidiBuffer host, rendered;
            std::uniform_int_distribution<int> position (0, pieceLength - 1), kind (0, 4), value (0, 127);
            // Events are forced onto the first and last positions of the piece, so the boundary
            // handling is always tested.
            std::vector<int> positions { 0, pieceLength - 1 };
            for (int i = 0; i < 12; ++i)
                positions.push_back (position (random));

            for (const auto at : positions)
            {
                const auto k = kind (random);
                const std::uint8_t sysex[] { 1, 2, 3, 4, 5 };
                // The notes are 36, 38 and 40, and the controllers 102-119 span every lane
                // controller used above. Pitch wheel values are multiples of 128.
                const auto message = k == 0 ? juce::MidiMessage::noteOn (10, 36 + 2 * (value (random) % 3), (juce::uint8) (1 + value (random) % 127))
                                   : k == 1 ? juce::MidiMessage::controllerEvent (10, 102 + value (random) % 18, value (random))
                                   : k == 2 ? juce::MidiMessage::pitchWheel (1, value (random) * 128)
                                   : k == 3 ? juce::MidiMessage::noteOff (10, 36 + 2 * (value (random) % 3))
                                            : juce::MidiMessage::createSysExMessage (sysex, (int) sizeof (sysex));
                host.addEvent (message, pieceStart + at);
                rendered.addEvent (message, at * factor);
            }

            std::vector<ShortMidiEvent> padPresses;
            // Pad presses arrive already in render positions (samples 1 to 3), so the reference
            // adds them unscaled. 0x99 is a note-on on MIDI channel 10.
            if (pads && block % 3 == 0)
                for (int i = 1; i <= 3; ++i)
                {
                    ShortMidiEvent event;
                    event.samplePosition = i;
                    event.numBytes = 3;
                    event.bytes = { 0x99, (std::uint8_t) (36 + 2 * i), 127 };
                    padPresses.push_back (event);
                    rendered.addEvent (event.bytes.data(), 3, i);
                }

            juce::AudioBuffer<float> expectedOutput (10, renderLength), actualOutput (10, renderLength);
            expectedOutput.clear();
            actualOutput.clear();
            // Both fixtures start from the same state and receive the same sequence of blocks, so
            // any difference comes only from how the events are delivered.
            expected.synthesiser.renderNextBlock (expectedOutput, rendered, 0, renderLength);
            actual.synthesiser.renderBlock (actualOutput, RenderMidi (host.cbegin(), host.cend(), pieceStart, factor,
                                                                      padPresses.data(), padPresses.data() + padPresses.size()),
                                            renderLength, false);

            for (int channel = 0; channel < 10; ++channel)
                ASSERT_EQ (std::memcmp (expectedOutput.getReadPointer (channel), actualOutput.getReadPointer (channel),
                                        sizeof (float) * (size_t) renderLength), 0) << "block " << block << ", channel " << channel;

            loudest = std::max (loudest, peak (expectedOutput, 0));
        }

        // This guards against a pass in which both renders were simply silent.
        EXPECT_GT (loudest, 0.01f);
    }
}

} // namespace orbo::vintor::test
