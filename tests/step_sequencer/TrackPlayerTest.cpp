#include "TempoMapHost.h"
#include "TrackFixtures.h"

#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <random>

namespace orbo::step_sequencer::test
{
namespace
{
    std::vector<TimedMessage> renderTrack (const TrackSnapshot& snapshot, std::int64_t samples,
                                           const std::function<int()>& blocks, Transport transport = {})
    {
        TrackPlayer player (0);
        return render (player, compileTrack (snapshot), transport, samples, blocks);
    }

    /** A host position that plays at 120 BPM from `ppq`. */
    juce::AudioPlayHead::PositionInfo playingAt120Bpm (double ppq)
    {
        juce::AudioPlayHead::PositionInfo info;
        info.setIsPlaying (true);
        info.setBpm (120.0);
        info.setPpqPosition (ppq);
        return info;
    }

    std::vector<std::int64_t> noteOnSamples (const std::vector<TimedMessage>& messages)
    {
        std::vector<std::int64_t> samples;
        for (const auto& m : messages)
            if (m.bytes.rfind ("9", 0) == 0)
                samples.push_back (m.sample);
        return samples;
    }

    /** A track that uses everything at once, for comparing renders of different block splits. */
    TrackSnapshot makeBusyTrack (int direction)
    {
        auto track = makeKickTrack();
        track.playbackDirection = direction;
        track.swing = 0.37;
        track.stepNudge = 3;
        track.lastStep = 12;
        track.stepLengthPPQ = 1.0 / 6.0;
        enable (track, { 0, 2, 3, 5, 7, 8, 10, 11, 12, 15 });
        track.steps[2].condition = Condition::fromName ("1st", {});
        track.steps[3].condition = Condition::fromName ("! 1st", {});
        track.steps[5].condition = Condition::fromName ("2:3", {});
        track.steps[7].condition.kind = Condition::probabilityKind;
        track.steps[7].condition.probability = 0.5f;
        track.steps[8].condition.kind = Condition::probabilityKind;
        track.steps[8].condition.probability = 0.3f;
        track.steps[10].rollDurationPPQ = 0.9;
        track.steps[10].rollStrokeLengthPPQ = 1.0 / 12.0;
        track.steps[10].rollVelocityRamp = 0.2f;
        track.steps[12].rollDurationPPQ = 0.5;
        track.steps[12].rollStrokeLengthPPQ = 0.0625;
        track.steps[12].gateLength = 1.7;
        track.steps[11].laneValues = { 0.3f, -0.4f };
        track.steps[15].midiNoteNumber = 37;
        return track;
    }
}

TEST (TrackPlayer, DefaultKickStepZeroAt120BpmAnd48kHz)
{
    auto track = makeKickTrack();
    const auto messages = renderTrack (enable (track, { 0 }), 96000 * 2 + 5000, fixedBlocks (480));

    const std::vector<TimedMessage> expected {
        { 0, "99 24 64" }, { 0, "b9 66 3f" }, { 0, "b9 67 3f" }, { 0, "b9 70 3f" }, { 0, "b9 71 3f" }, { 3000, "89 24 64" },
        { 96000, "99 24 64" }, { 96000, "b9 66 3f" }, { 96000, "b9 67 3f" }, { 96000, "b9 70 3f" }, { 96000, "b9 71 3f" }, { 99000, "89 24 64" },
        { 192000, "99 24 64" }, { 192000, "b9 66 3f" }, { 192000, "b9 67 3f" }, { 192000, "b9 70 3f" }, { 192000, "b9 71 3f" }, { 195000, "89 24 64" },
    };
    EXPECT_EQ (messages, expected);
}

TEST (TrackPlayer, AccumulatedPositionsKeepExactSamplesExact)
{
    auto track = makeKickTrack();
    track.controllerNumbers.clear();
    enable (track, { 0 });

    Transport accumulating;
    accumulating.accumulatePositions = true;
    const auto messages = renderTrack (track, 96000 * 20, fixedBlocks (480), accumulating);

    ASSERT_EQ (messages.size(), 40u);
    for (std::size_t pass = 0; pass < 20; ++pass)
    {
        EXPECT_EQ (messages[2 * pass].sample, (std::int64_t) pass * 96000);
        EXPECT_EQ (messages[2 * pass + 1].sample, (std::int64_t) pass * 96000 + 3000);
    }
}

// An event sounds at the sample nearest its time; half way between two samples, at the earlier
// one (within a ten-thousandth of a sample of half way counts as half way).
TEST (TrackPlayer, AnEventSoundsAtTheSampleNearestItsTime)
{
    auto track = makeKickTrack();
    track.controllerNumbers.clear();
    const auto compiled = compileTrack (enable (track, { 0 }));

    struct Case { double samplesBefore; int sample; };
    for (const auto [samplesBefore, sample] : { Case { 0.0, 0 }, Case { 0.2, 0 }, Case { 0.5, 0 }, Case { 0.50009, 0 }, Case { 0.5002, 1 },
                                                Case { 0.7, 1 }, Case { 1.5, 1 }, Case { 2.9, 3 } })
    {
        TrackPlayer player (0);
        TrackPlayHeadState state;
        juce::MidiBuffer midi;
        const auto info = playingAt120Bpm (-samplesBefore / 24000.0);   // the block starts this far before the step
        playBlock (player, info, 48000.0, 16, compiled, state, false, midi);

        ASSERT_EQ (midi.getNumEvents(), 1) << samplesBefore;
        EXPECT_EQ ((*midi.begin()).samplePosition, sample) << samplesBefore;
    }
}

TEST (TrackPlayer, DirectionsSwingAndNudgeLandOnTheirSamples)
{
    struct Case { const char* name; std::function<void (TrackSnapshot&)> setup; std::vector<std::int64_t> onsets; };
    const Case cases[] = {
        { "forward", [] (TrackSnapshot& t) { enable (t, { 0, 5 }); }, { 0, 30000, 96000, 126000 } },
        { "backward, last step 3", [] (TrackSnapshot& t) { t.playbackDirection = 1; t.lastStep = 3; enable (t, { 0, 3 }); },
          { 0, 18000, 24000, 42000, 48000, 66000, 72000, 90000, 96000, 114000, 120000 } },
        { "ping-pong, last step 1", [] (TrackSnapshot& t) { t.playbackDirection = 2; t.lastStep = 1; enable (t, { 1 }); },
          { 6000, 12000, 30000, 36000, 54000, 60000, 78000, 84000, 102000, 108000, 126000 } },
        { "swing", [] (TrackSnapshot& t) { t.swing = 0.5; enable (t, { 1, 2 }); }, { 7500, 12000, 103500, 108000 } },
        { "nudge +1", [] (TrackSnapshot& t) { t.stepNudge = 1; enable (t, { 15, 1 }); }, { 0, 12000, 96000, 108000 } },
        { "nudge -1", [] (TrackSnapshot& t) { t.stepNudge = -1; enable (t, { 0 }); }, { 90000 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto track = makeKickTrack();
        track.controllerNumbers.clear();
        c.setup (track);
        EXPECT_EQ (noteOnSamples (renderTrack (track, 130000, fixedBlocks (480))), c.onsets);
    }
}

TEST (TrackPlayer, TheSameEventsWhateverTheBlockSizes)
{
    juce::Random random (42);
    const std::function<int()> splits[] = { fixedBlocks (7), fixedBlocks (480), fixedBlocks (4096), fixedBlocks (96000),
                                            [&random] { return 1 + random.nextInt (3000); } };

    for (int direction : { 0, 1, 2 })
    {
        SCOPED_TRACE (direction);
        const auto track = compileTrack (makeBusyTrack (direction));
        const auto samples = (std::int64_t) (track.lengthPPQ * 24000.0 * 7.5);

        TrackPlayer reference (2);
        const auto expected = render (reference, track, {}, samples, fixedBlocks (1));
        ASSERT_GT (expected.size(), 100u);

        for (const auto& split : splits)
        {
            TrackPlayer player (2);
            EXPECT_EQ (render (player, track, {}, samples, split), expected);
        }
    }
}

// Hosts compute positions from tempo maps in floating point, and some round them to a tick grid:
// a position off by a fraction of a sample either way plays every event once, at its own sample
// where it lies on one (120 beats per minute at 48 kHz), else at one of the two nearest.
TEST (TrackPlayer, PositionsOffByLessThanHalfASamplePlayEveryEventOnce)
{
    juce::Random random (5);
    const std::function<int()> splits[] = { fixedBlocks (1), fixedBlocks (7), fixedBlocks (480), [&random] { return 1 + random.nextInt (3000); } };

    for (const auto bpm : { 120.0, 97.3 })
        for (const auto noise : { 0.001, 0.3 })
            for (const auto& split : splits)
            {
                SCOPED_TRACE (testing::Message() << bpm << " bpm, off by up to " << noise << " samples");
                const auto track = compileTrack (makeBusyTrack (0));
                const auto samples = (std::int64_t) (track.lengthPPQ * 24000.0 * 4.5);

                Transport exact, noisy;
                exact.bpm = noisy.bpm = bpm;
                noisy.positionNoise = noise;

                TrackPlayer reference (2), player (2);
                random.setSeed (9);
                const auto expected = render (reference, track, exact, samples, split);
                random.setSeed (9);
                const auto actual = render (player, track, noisy, samples, split);
                ASSERT_GT (expected.size(), 50u);

                if (bpm == 120.0)
                {
                    EXPECT_EQ (actual, expected);
                    continue;
                }

                ASSERT_EQ (actual.size(), expected.size());
                for (std::size_t i = 0; i < expected.size(); ++i)
                {
                    EXPECT_EQ (actual[i].bytes, expected[i].bytes) << i;
                    EXPECT_LE (std::abs (actual[i].sample - expected[i].sample), 1) << i;
                }
            }
}

TEST (TrackPlayer, BlocksLongerThanAPassPlayEveryPass)
{
    auto track = makeKickTrack();
    track.controllerNumbers.clear();
    track.lastStep = 0;                   // one step: a pass of 0.25 quarter notes, 6000 samples
    track.steps[0].condition = Condition::fromName ("1:3", {});
    enable (track, { 0 });

    const auto expected = noteOnSamples (renderTrack (track, 96000, fixedBlocks (480)));
    EXPECT_EQ (expected, (std::vector<std::int64_t> { 0, 18000, 36000, 54000, 72000, 90000 }));
    EXPECT_EQ (noteOnSamples (renderTrack (track, 96000, fixedBlocks (48000))), expected);
}

TEST (TrackPlayer, TheWrapBlockPlaysItsEventsInTimeOrder)
{
    auto track = makeKickTrack();
    track.controllerNumbers.clear();
    track.swing = 1.0;
    enable (track, { 0, 15 });            // step 15 ends exactly where step 0 starts again

    TrackPlayer player (0);
    const auto compiled = compileTrack (track);
    juce::MidiBuffer midi;
    TrackPlayHeadState state;

    // A block that starts at 3.99 quarter notes and ends at 0.01 of the next pass.
    auto info = playingAt120Bpm (3.86);
    playBlock (player, info, 48000.0, 3120, compiled, state, false, midi);   // up to 3.99: the note at 3.875
    info.setPpqPosition (3.99);
    midi.clear();
    playBlock (player, info, 48000.0, 480, compiled, state, false, midi);

    std::vector<TimedMessage> messages;
    for (const auto m : midi)
        messages.push_back ({ m.samplePosition, bytesOf (m.getMessage()) });

    EXPECT_EQ (messages, (std::vector<TimedMessage> { { 240, "89 24 64" }, { 240, "99 24 64" } }));
    EXPECT_EQ (player.getLoopCounter(), 1);
}

TEST (TrackPlayer, ConditionsByPassRestartAfterStopAndReset)
{
    auto track = makeKickTrack();
    track.controllerNumbers.clear();
    enable (track, { 0, 1, 2, 3 });
    track.steps[0].condition = Condition::fromName ("1st", {});
    track.steps[1].condition = Condition::fromName ("! 1st", {});
    track.steps[2].condition = Condition::fromName ("2:2", {});
    track.steps[3].condition = Condition::fromName ("1:3", {});
    const auto compiled = compileTrack (track);

    TrackPlayer player (0);
    const auto firstRun = noteOnSamples (render (player, compiled, {}, 96000 * 4, fixedBlocks (480)));
    EXPECT_EQ (firstRun, (std::vector<std::int64_t> { 0, 18000, 102000, 108000, 198000, 294000, 300000, 306000 }));

    // Stop: the next start counts from the first pass again.
    juce::MidiBuffer midi;
    TrackPlayHeadState state;
    state.isPlaying = true;
    playBlock (player, juce::AudioPlayHead::PositionInfo {}, 48000.0, 480, compiled, state, false, midi);
    EXPECT_EQ (noteOnSamples (render (player, compiled, {}, 96000 * 4, fixedBlocks (480))), firstRun);

    player.resetPasses();
    EXPECT_EQ (player.getLoopCounter(), 0);
}

TEST (TrackPlayer, DeterministicProbabilityRepeatsAndRandomDoesNot)
{
    auto track = makeKickTrack();
    track.controllerNumbers.clear();
    for (auto& step : track.steps)
    {
        step.isEnabled = true;
        step.condition.kind = Condition::probabilityKind;
        step.condition.probability = 0.5f;
    }
    const auto compiled = compileTrack (track);

    const auto run = [&] (bool deterministic, int blockSize)
    {
        TrackPlayer player (1);
        return render (player, compiled, {}, 96000 * 8, fixedBlocks (blockSize), deterministic, 96000 * 3);
    };

    const auto deterministic = run (true, 480);
    EXPECT_GT (deterministic.size(), 20u);
    EXPECT_LT (deterministic.size(), 200u);
    EXPECT_EQ (run (true, 333), deterministic);
    EXPECT_NE (run (false, 480), run (false, 480));
}

namespace
{
    /** One player over a kick track whose step 0 sounds for two quarter notes, fed block by block. */
    struct LongNoteFixture
    {
        LongNoteFixture()
        {
            auto track = makeKickTrack();
            track.controllerNumbers.clear();
            track.gateLength = 2.0;
            compiled = compileTrack (enable (track, { 0 }));
        }

        juce::MidiBuffer block (double ppq, bool playing)
        {
            juce::AudioPlayHead::PositionInfo info;
            info.setIsPlaying (playing);
            info.setPpqPosition (ppq);
            info.setBpm (120.0);

            juce::MidiBuffer midi;
            playBlock (player, info, 48000.0, 480, compiled, state, false, midi);
            return midi;
        }

        static bool isSingleNoteOffAtZero (const juce::MidiBuffer& midi)
        {
            return midi.getNumEvents() == 1
                && (*midi.begin()).getMessage().isNoteOff()
                && (*midi.begin()).samplePosition == 0;
        }

        orbo::vintor::CompiledTrack compiled;
        TrackPlayer player { 0 };
        TrackPlayHeadState state;
    };
}

TEST (TrackPlayer, StopFlushesPendingNoteOffsAtSampleZero)
{
    LongNoteFixture f;
    EXPECT_EQ (f.block (0.0, true).getNumEvents(), 1);
    EXPECT_TRUE (f.state.isPlaying);

    EXPECT_TRUE (LongNoteFixture::isSingleNoteOffAtZero (f.block (0.02, false)));
    EXPECT_FALSE (f.state.isPlaying);
    EXPECT_TRUE (f.block (0.04, false).isEmpty());
}

TEST (TrackPlayer, ATransportJumpSendsPendingNoteOffsAtOnce)
{
    LongNoteFixture f;
    f.block (0.0, true);
    EXPECT_TRUE (LongNoteFixture::isSingleNoteOffAtZero (f.block (0.5, true)));   // the host jumped
}

TEST (TrackPlayer, NothingPlaysWithoutPositionTempoOrRecord)
{
    auto track = makeKickTrack();
    const auto compiled = compileTrack (enable (track, { 0 }));
    TrackPlayer player (0);
    TrackPlayHeadState state;
    juce::MidiBuffer midi;

    playBlock (player, {}, 48000.0, 480, compiled, state, false, midi);
    EXPECT_FALSE (state.isPlaying);

    juce::AudioPlayHead::PositionInfo info;
    info.setIsPlaying (true);
    info.setBpm (0.0);
    info.setPpqPosition (0.0);
    playBlock (player, info, 48000.0, 480, compiled, state, false, midi);
    playBlock (player, info, 48000.0, 480, orbo::vintor::CompiledTrack {}, state, false, midi);
    info.setBpm (120.0);
    info.setPpqPosition (NAN);
    playBlock (player, info, 48000.0, 480, compiled, state, false, midi);
    info.setBpm (1.0e-6);                 // a pass of 4 quarter notes lasts centuries here
    info.setPpqPosition (9.0e11 + 1.0);
    playBlock (player, info, 48000.0, 480, compiled, state, false, midi);
    EXPECT_TRUE (midi.isEmpty());

    // Without tempo the track plays at 120 beats per minute.
    juce::AudioPlayHead::PositionInfo withoutTempo;
    withoutTempo.setIsPlaying (true);
    withoutTempo.setPpqPosition (0.0);
    TrackPlayer other (0);
    playBlock (other, withoutTempo, 48000.0, 3001, compiled, state, false, midi);
    EXPECT_EQ (midi.getNumEvents(), 6);
}

// The sequencer plays what hosts offer, 1 to 1000 beats per minute; beyond, it rests. (A tempo of
// 1e6 would make a pass of a few samples and fill every block with notes.)
TEST (TrackPlayer, PlaysFromOneToAThousandBeatsPerMinuteAndRestsBeyond)
{
    auto track = makeKickTrack();
    track.controllerNumbers.clear();
    const auto compiled = compileTrack (enable (track, { 0 }));

    struct Case { double bpm; bool plays; };
    for (const auto [bpm, plays] : { Case { 1.0, true }, Case { 120.0, true }, Case { 1000.0, true }, Case { 0.999, false },
                                     Case { 1000.01, false }, Case { 1.0e6, false }, Case { 1.0e300, false }, Case { 1.0e-300, false },
                                     Case { std::numeric_limits<double>::infinity(), false }, Case { -120.0, false } })
    {
        TrackPlayer player (0);
        TrackPlayHeadState state;
        juce::MidiBuffer midi;
        juce::AudioPlayHead::PositionInfo info;
        info.setIsPlaying (true);
        info.setBpm (bpm);
        info.setPpqPosition (0.0);
        playBlock (player, info, 48000.0, 65536, compiled, state, false, midi);

        EXPECT_EQ (! midi.isEmpty(), plays) << bpm << " bpm";
    }
}

// A host that sends the time and the tempo but no musical position (an LV2 host with no beat
// position) gets the same events at the same samples as one that sends the position.
TEST (TrackPlayer, APositionDerivedFromTheTimeInSamplesPlaysTheSameEvents)
{
    for (const auto bpm : { 120.0, 97.3, 174.0 })
    {
        Transport withPosition, timeOnly;
        withPosition.bpm = timeOnly.bpm = bpm;
        timeOnly.timeInSamplesOnly = true;

        std::mt19937 sizesA (5), sizesB (5);
        std::uniform_int_distribution<int> size (1, 1000);
        const auto expected = renderTrack (makeBusyTrack (0), 48000 * 12, [&] { return size (sizesA); }, withPosition);
        const auto actual = renderTrack (makeBusyTrack (0), 48000 * 12, [&] { return size (sizesB); }, timeOnly);

        ASSERT_GT (noteOnSamples (expected).size(), 20u);
        EXPECT_EQ (actual, expected) << bpm << " bpm";
    }
}

// Playing without any position, neither musical nor in time, is no position at 0: nothing plays,
// and a track that was playing stops (its pending note-offs go out at once).
TEST (TrackPlayer, PlayingWithoutAnyPositionCountsAsStopped)
{
    auto track = makeKickTrack();
    const auto compiled = compileTrack (enable (track, { 0 }));
    TrackPlayer player (0);
    TrackPlayHeadState state;
    juce::MidiBuffer midi;

    juce::AudioPlayHead::PositionInfo positionless;
    positionless.setIsPlaying (true);
    positionless.setBpm (120.0);
    playBlock (player, positionless, 48000.0, 3001, compiled, state, false, midi);
    EXPECT_TRUE (midi.isEmpty());
    EXPECT_FALSE (state.isPlaying);

    juce::AudioPlayHead::PositionInfo playing (positionless);
    playing.setPpqPosition (0.0);
    playBlock (player, playing, 48000.0, 480, compiled, state, false, midi);
    EXPECT_TRUE (state.isPlaying);
    midi.clear();

    playBlock (player, positionless, 48000.0, 480, compiled, state, false, midi);
    EXPECT_FALSE (state.isPlaying);
    ASSERT_EQ (midi.getNumEvents(), 1);
    EXPECT_TRUE ((*midi.begin()).getMessage().isNoteOff());
}

TEST (TrackPlayer, PublishesTheCurrentStepByDirection)
{
    struct Case { int direction; int lastStep; double ppq; std::int64_t step; };
    const Case cases[] = { { 0, 15, 1.3, 5 }, { 1, 15, 1.3, 10 }, { 2, 15, 1.3, 5 }, { 2, 15, 5.3, 10 }, { 2, 7, 3.0, 3 }, { 0, 3, 1.3, 1 } };

    for (const auto& c : cases)
    {
        auto track = makeKickTrack();
        track.playbackDirection = c.direction;
        track.lastStep = c.lastStep;
        TrackPlayer player (0);
        TrackPlayHeadState state;
        juce::MidiBuffer midi;
        playBlock (player, playingAt120Bpm (c.ppq), 48000.0, 64, compileTrack (track), state, false, midi);
        EXPECT_EQ (state.currentStep.load(), c.step) << c.direction << " " << c.ppq;
    }
}

TEST (TrackPlayer, ARecordThatCannotPlayForAWhileDoesNotCountThePassesItMissed)
{
    auto track = makeKickTrack();
    const auto playable = compileTrack (enable (track, { 0 }));
    const orbo::vintor::CompiledTrack empty;

    TrackPlayer player (0);
    TrackPlayHeadState state;
    juce::MidiBuffer midi;
    juce::AudioPlayHead::PositionInfo info;
    info.setIsPlaying (true);
    info.setBpm (120.0);

    const auto playUntil = [&] (const orbo::vintor::CompiledTrack& record, std::int64_t from, std::int64_t to)
    {
        for (auto sample = from; sample < to; sample += 4800)
        {
            info.setPpqPosition ((double) sample / 24000.0);
            playBlock (player, info, 48000.0, 4800, record, state, false, midi);
        }
    };

    playUntil (playable, 0, 96000 + 4800);        // into the second pass
    EXPECT_EQ (player.getLoopCounter(), 1);
    playUntil (empty, 96000 + 4800, 96000 * 10);
    playUntil (playable, 96000 * 10, 96000 * 10 + 4800);
    EXPECT_EQ (player.getLoopCounter(), 1);
    playUntil (playable, 96000 * 10 + 4800, 96000 * 11 + 4800);
    EXPECT_EQ (player.getLoopCounter(), 2);
}

namespace
{
    /** Steps 0 "1st", 4 "! 1st", 8 "1:2" and 12 (always, on key 37 with a gate of three quarter
        notes, so that its note-off is often still pending). */
    orbo::vintor::CompiledTrack makeConditionTrack()
    {
        auto track = makeKickTrack();
        track.controllerNumbers.clear();
        enable (track, { 0, 4, 8, 12 });
        track.steps[0].condition = Condition::fromName ("1st", {});
        track.steps[4].condition = Condition::fromName ("! 1st", {});
        track.steps[8].condition = Condition::fromName ("1:2", {});
        track.steps[12].midiNoteNumber = 37;
        track.steps[12].gateLength = 3.0;
        return compileTrack (track);
    }

    struct PlayedNotes
    {
        std::vector<double> onsets;    // positions in quarter notes, in playing order
        bool balanced = true;          // every note-on found its key silent, every note-off sounding
        int sounding = 0;              // keys still sounding at the end
    };

    /** Plays the transport through each segment [from, to) in quarter notes in turn, as a host
        looping or jumping between them does, at 120 beats per minute and 48 kHz. */
    PlayedNotes playSegments (const orbo::vintor::CompiledTrack& track, std::initializer_list<std::pair<double, double>> segments,
                              int blockSize)
    {
        constexpr double samplesPerPPQ = 24000.0;
        TrackPlayer player (0);
        TrackPlayHeadState state;
        PlayedNotes played;
        std::map<int, bool> keys;

        for (const auto& [from, to] : segments)
        {
            const auto total = (std::int64_t) std::llround ((to - from) * samplesPerPPQ);

            for (std::int64_t sample = 0; sample < total; sample += blockSize)
            {
                const auto ppq = from + (double) sample / samplesPerPPQ;
                const auto info = playingAt120Bpm (ppq);

                juce::MidiBuffer midi;
                playBlock (player, info, 48000.0, (int) std::min<std::int64_t> (blockSize, total - sample), track, state, true, midi);

                for (const auto metadata : midi)
                {
                    const auto message = metadata.getMessage();
                    auto& sounding = keys[message.getNoteNumber()];

                    if (message.isNoteOn())
                    {
                        played.onsets.push_back ((double) std::llround (ppq * samplesPerPPQ + metadata.samplePosition) / samplesPerPPQ);
                        played.balanced = played.balanced && ! sounding;
                        sounding = true;
                    }
                    else if (message.isNoteOff())
                    {
                        played.balanced = played.balanced && sounding;
                        sounding = false;
                    }
                }
            }
        }

        for (const auto& [key, sounding] : keys)
            played.sounding += sounding ? 1 : 0;

        return played;
    }
}

// A count-in (negative positions) is silent and uses up no pass: the first pass starts at 0
// however early the transport starts, between blocks or inside one.
TEST (TrackPlayer, ACountInPlaysNothingAndTheFirstPassStartsAtZero)
{
    const auto track = makeConditionTrack();

    // Passes 0, 1 and 2: "1st" only in the first, "! 1st" from the second, "1:2" in the first and third.
    const std::vector<double> expected { 0.0, 2.0, 3.0, 5.0, 7.0, 9.0, 10.0, 11.0 };

    for (const auto start : { -4.0, -1.0, -0.25, 0.0 })
        for (const auto blockSize : { 480, 333, 96000 })
        {
            const auto played = playSegments (track, { { start, 12.0 } }, blockSize);
            EXPECT_EQ (played.onsets, expected) << "from " << start << " in blocks of " << blockSize;
            EXPECT_TRUE (played.balanced);
        }
}

// A loop that jumps back into the count-in starts over: the next pass 0 is a first pass again,
// and the note still sounding at the jump is released.
TEST (TrackPlayer, ALoopBackIntoTheCountInPlaysLikeANewStart)
{
    const auto track = makeConditionTrack();
    const std::vector<double> once { 0.0, 2.0, 3.0, 5.0 };

    for (const auto loopStart : { -4.0, -1.0, -0.25 })
        for (const auto blockSize : { 480, 333 })
        {
            const auto played = playSegments (track, { { loopStart, 6.0 }, { loopStart, 6.0 }, { loopStart, 6.0 } }, blockSize);

            std::vector<double> expected;
            for (int turn = 0; turn < 3; ++turn)
                expected.insert (expected.end(), once.begin(), once.end());

            EXPECT_EQ (played.onsets, expected) << "loop from " << loopStart << " in blocks of " << blockSize;
            EXPECT_TRUE (played.balanced);
        }

    // A loop of exactly one pass, from 0: every turn is the next pass.
    const auto onePass = playSegments (track, { { 0.0, 4.0 }, { 0.0, 4.0 }, { 0.0, 4.0 } }, 480);
    EXPECT_EQ (onePass.onsets, (std::vector<double> { 0.0, 2.0, 3.0, 1.0, 3.0, 1.0, 2.0, 3.0 }));
    EXPECT_TRUE (onePass.balanced);

    // Jumping from inside the count-in to a later pass is a start there, not a pass gone by.
    EXPECT_EQ (playSegments (track, { { -2.0, -1.0 }, { 8.0, 12.0 } }, 480).onsets, (std::vector<double> { 8.0, 10.0, 11.0 }));
}

TEST (TrackPlayer, ANoteExactlyOnTheEndOfThePassSoundsAtZeroFromTheFirstPass)
{
    auto track = makeKickTrack();
    track.controllerNumbers.clear();
    enable (track, { 15 });
    track.steps[15].rollDurationPPQ = 0.25;         // one stroke, 0.25 after the note at 3.75: at 4.0
    track.steps[15].rollStrokeLengthPPQ = 0.25;

    const auto played = playSegments (compileTrack (track), { { 0.0, 8.0 } }, 480);
    EXPECT_EQ (played.onsets, (std::vector<double> { 0.0, 3.75, 4.0, 7.75 }));
}

namespace
{
    /** A note-on as a host sees it: at which sample of its output, and where on its transport. */
    struct HostedNoteOn
    {
        std::int64_t outputSample;
        std::int64_t transportSample;
    };

    /** Plays a track through a host's tempo map, block after block as the host gives them. */
    std::vector<HostedNoteOn> playThrough (orbo::test::TempoMapHost& host, const orbo::vintor::CompiledTrack& track,
                                           std::int64_t totalSamples, const std::function<int()>& blockSizes,
                                           std::int64_t firstSample = 0)
    {
        TrackPlayer player (0);
        TrackPlayHeadState state;
        juce::MidiBuffer midi;
        std::vector<HostedNoteOn> noteOns;
        std::int64_t output = 0;

        for (const auto& block : host.blocks (totalSamples, blockSizes, firstSample))
        {
            host.setBlock (block);
            midi.clear();
            playBlock (player, host.getPosition(), host.map.sampleRate, block.numSamples, track, state, true, midi);

            for (const auto metadata : midi)
                if (metadata.getMessage().isNoteOn())
                    noteOns.push_back ({ output + metadata.samplePosition, block.transportSample + metadata.samplePosition });

            output += block.numSamples;
        }

        return noteOns;
    }

    /** Every sixteenth of the bar on. */
    orbo::vintor::CompiledTrack makeSixteenthsTrack()
    {
        auto track = makeKickTrack();
        track.controllerNumbers.clear();
        enable (track, { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15 });
        return compileTrack (track);
    }
}

// A host's tempo map changes the tempo inside blocks; the host tells each block's exact position
// and the tempo at its start. Every sixteenth plays once: a block places its steps at the tempo
// it started with (a slowing inside it plays them early), and one that a quickening carried past
// the block's end sounds at the start of the next block.
TEST (TrackPlayer, ATempoChangeInsideABlockPlaysEveryStepOnce)
{
    constexpr double rate = 48000.0;
    constexpr double minutes = 4.0;
    const auto total = (std::int64_t) (minutes * 60.0 * rate);
    juce::Random random (3);

    struct Case
    {
        const char* name;
        orbo::test::TempoMap map;
        std::function<int()> blocks;
        int largestBlock;
        double slowest, fastest;
    };
    const Case cases[] = {
        { "120/140 every 1.37 s, blocks of 512", orbo::test::TempoMap::alternating (rate, 120.0, 140.0, 1.37 * rate, (double) total), fixedBlocks (512), 512, 120.0, 140.0 },
        { "120/160 every 2.11 s, blocks of 2048", orbo::test::TempoMap::alternating (rate, 120.0, 160.0, 2.11 * rate, (double) total), fixedBlocks (2048), 2048, 120.0, 160.0 },
        { "100/170 every 0.77 s, blocks of 1024", orbo::test::TempoMap::alternating (rate, 100.0, 170.0, 0.77 * rate, (double) total), fixedBlocks (1024), 1024, 100.0, 170.0 },
        { "60/999 every 3.3 s, odd blocks", orbo::test::TempoMap::alternating (rate, 60.0, 999.0, 3.3 * rate, (double) total), [&random] { return 1 + random.nextInt (3000); }, 3000, 60.0, 999.0 },
        { "ramps 80 to 180 and back, blocks of 1024", orbo::test::TempoMap (rate, { { 0.0, 80.0, true }, { 60.0 * rate, 180.0, true }, { 120.0 * rate, 80.0, true }, { 180.0 * rate, 180.0, true }, { 240.0 * rate, 80.0 } }),
          fixedBlocks (1024), 1024, 80.0, 180.0 },
    };

    const auto track = makeSixteenthsTrack();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        orbo::test::TempoMapHost host (c.map);
        orbo::test::StepTally tally (host.map, 0.25);
        for (const auto& noteOn : playThrough (host, track, total, c.blocks))
            tally.noteOnAt ((double) noteOn.transportSample);

        // The last steps may wait for a block that never comes.
        EXPECT_NEAR (tally.count, tally.stepsUpTo (host.map.quarterNotesAt ((double) total)), 2);
        EXPECT_LE (tally.worstOffset, c.largestBlock * (c.fastest / c.slowest - 1.0) + 1.0);
    }
}

// A host that leaves the tempo out plays at the tempo of its positions' advance over each block:
// at a constant tempo and through ramps every sixteenth once, within a sample of where the same
// positions with their tempo put it; through tempo steps every one once, no further from its place
// than with the tempo. A loop or a locate on the way is still a jump.
TEST (TrackPlayer, PositionsWithoutATempoPlayAtTheTempoTheyMoveAt)
{
    constexpr double rate = 48000.0;
    const auto total = (std::int64_t) (120.0 * rate);
    juce::Random random;

    struct Case
    {
        const char* name;
        orbo::test::TempoMap map;
        int largestBlock;   // 0: odd sizes up to 3,000
        double tempoStep;   // the largest ratio of a tempo step, 1 without
    };
    const Case cases[] = {
        { "140 bpm, blocks of 512", orbo::test::TempoMap (rate, { { 0.0, 140.0 } }), 512, 1.0 },
        { "90 bpm, odd blocks", orbo::test::TempoMap (rate, { { 0.0, 90.0 } }), 0, 1.0 },
        { "ramps 80 to 180 and back, blocks of 1024",
          orbo::test::TempoMap (rate, { { 0.0, 80.0, true }, { 60.0 * rate, 180.0, true }, { 120.0 * rate, 80.0 } }), 1024, 1.0 },
        { "120/140 every 1.37 s, blocks of 512", orbo::test::TempoMap::alternating (rate, 120.0, 140.0, 1.37 * rate, (double) total), 512, 140.0 / 120.0 },
        { "100/170 every 0.77 s, odd blocks", orbo::test::TempoMap::alternating (rate, 100.0, 170.0, 0.77 * rate, (double) total), 0, 170.0 / 100.0 },
    };

    const auto track = makeSixteenthsTrack();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto blocks = [&random, &c] { return c.largestBlock > 0 ? c.largestBlock : 1 + random.nextInt (3000); };
        orbo::test::TempoMapHost withTempo (c.map), withoutTempo (c.map);
        withoutTempo.givesTempo = false;

        random.setSeed (6);
        const auto expected = playThrough (withTempo, track, total, blocks);
        random.setSeed (6);
        const auto played = playThrough (withoutTempo, track, total, blocks);

        orbo::test::StepTally tally (c.map, 0.25);
        for (const auto& noteOn : played)
            tally.noteOnAt ((double) noteOn.transportSample);

        EXPECT_NEAR (tally.count, tally.stepsUpTo (c.map.quarterNotesAt ((double) total)), 2);
        EXPECT_LE (tally.worstOffset, (c.largestBlock > 0 ? c.largestBlock : 3000) * (c.tempoStep - 1.0) + 1.0);

        if (c.tempoStep == 1.0)
        {
            ASSERT_EQ (played.size(), expected.size());
            for (std::size_t i = 0; i < played.size(); ++i)
                EXPECT_LE (std::abs (played[i].transportSample - expected[i].transportSample), 1) << i;
        }
    }

    // A loop of a bar, ended on the first whole sample after the loop end, at 141 BPM: the four
    // steps of each turn once, the downbeat at the turn's start.
    orbo::test::TempoMapHost looping (orbo::test::TempoMap (rate, { { 0.0, 141.0 } }));
    looping.givesTempo = false;
    looping.loop = orbo::test::TempoMapHost::Loop { 0.0, 4.0 };
    const auto turnSamples = looping.map.firstSampleAtOrAfter (4.0);
    const auto noteOns = playThrough (looping, track, 10 * turnSamples, fixedBlocks (512));
    ASSERT_EQ (noteOns.size(), 160u);
    for (std::size_t i = 0; i < noteOns.size(); ++i)
        EXPECT_LE (std::abs ((double) noteOns[i].transportSample - looping.map.sampleAt ((double) (i % 16) / 4.0)), 1.0) << i;
}

// The first block of a start has no advance to tell its tempo: it plays at the tempo the host last
// gave, or, when it never gave one, the pattern's (120 BPM without either). The kick's note-off,
// an eighth of a quarter note after it, shows the tempo.
TEST (TrackPlayer, AStartWithoutATempoPlaysAtTheHostsLastOrThePatternsTempo)
{
    auto kick = makeKickTrack();
    kick.controllerNumbers.clear();
    const auto compiled = compileTrack (enable (kick, { 0 }));

    struct Case { std::optional<double> patternBpm, hostBpmBeforeStop; int noteOffSample; };
    for (const auto& c : { Case { {}, {}, 3000 }, Case { 90.0, {}, 4000 }, Case { 90.0, 160.0, 2250 }, Case { {}, 160.0, 2250 } })
    {
        SCOPED_TRACE (testing::Message() << "pattern " << c.patternBpm.value_or (0.0) << ", host before " << c.hostBpmBeforeStop.value_or (0.0));
        TrackPlayer player (0);
        TrackPlayHeadState state;
        vintor::MidiEventList events (64, 8);
        juce::AudioPlayHead::PositionInfo info;
        info.setPpqPosition (0.0);

        if (c.hostBpmBeforeStop.has_value())
        {
            info.setIsPlaying (true);
            info.setBpm (*c.hostBpmBeforeStop);
            player.process (info, 48000.0, 64, compiled, state, false, events, c.patternBpm);
            info.setIsPlaying (false);
            player.process (info, 48000.0, 64, compiled, state, false, events, c.patternBpm);
        }

        info.setIsPlaying (true);
        info.setBpm ({});
        events.clear();
        player.process (info, 48000.0, 5000, compiled, state, false, events, c.patternBpm);

        juce::MidiBuffer midi;
        events.mergeInto (midi);
        std::vector<int> noteOffs;
        for (const auto metadata : midi)
            if (metadata.getMessage().isNoteOff())
                noteOffs.push_back (metadata.samplePosition);
        EXPECT_EQ (noteOffs, std::vector<int> { c.noteOffSample });
    }
}

// Hosts that round their positions to a tick grid (Ardour to 1920 ticks a quarter note, up to 6
// samples either way at 120 beats per minute): at a constant tempo the steps land within a sample
// of where exact positions put them, once the count has seen a few positions (the first one, a
// pre-roll block's, may lie half a tick off); through a tempo map every step still plays once.
TEST (TrackPlayer, APositionRoundedToATickGridPlaysEveryStepOnceOnItsSample)
{
    constexpr double rate = 48000.0;
    const auto track = makeSixteenthsTrack();
    juce::Random random (8);

    for (const auto bpm : { 97.0, 120.0, 141.0, 30.0 })
        for (const auto blockSize : { 256, 1024, 0 })
        {
            SCOPED_TRACE (testing::Message() << bpm << " bpm, blocks of " << blockSize);
            const auto blocks = [&random, blockSize] { return blockSize > 0 ? blockSize : 1 + random.nextInt (2000); };
            const auto total = (std::int64_t) (60.0 * rate);
            orbo::test::TempoMapHost exact (orbo::test::TempoMap (rate, { { 0.0, bpm } })), rounded (exact.map);
            rounded.ticksPerQuarterNote = 1920;
            const auto halfATick = rate * 60.0 / bpm / 1920.0 / 2.0;

            random.setSeed (4);
            const auto expected = playThrough (exact, track, total, blocks, -1000);
            random.setSeed (4);
            const auto played = playThrough (rounded, track, total, blocks, -1000);

            // A rounded position tells where the grid lies only to within the host's rounding of
            // whole samples: half a sample either way, so a step may land on the next sample.
            ASSERT_EQ (played.size(), expected.size());
            for (std::size_t i = 0; i < played.size(); ++i)
            {
                const auto settled = expected[i].transportSample >= (std::int64_t) (2.0 * rate);
                EXPECT_LE ((double) std::abs (played[i].outputSample - expected[i].outputSample), settled ? 1.0 : halfATick + 1.0) << i;
            }
        }

    orbo::test::TempoMapHost changing (orbo::test::TempoMap::alternating (rate, 97.0, 141.0, 1.9 * rate, 240.0 * rate));
    changing.ticksPerQuarterNote = 1920;
    orbo::test::StepTally tally (changing.map, 0.25);
    for (const auto& noteOn : playThrough (changing, track, (std::int64_t) (240.0 * rate), fixedBlocks (1024)))
        tally.noteOnAt ((double) noteOn.transportSample);

    EXPECT_NEAR (tally.count, tally.stepsUpTo (changing.map.quarterNotesAt (240.0 * rate)), 1);
    EXPECT_LE (tally.worstOffset, 1024.0 * (141.0 / 97.0 - 1.0) + 12.5);
}

// A host that loops ends a turn on the first whole sample at or after the loop end and starts the
// next at the loop start; it gives its loop points. A step at the loop end (or within a sample
// before it) belongs to the next turn: it plays once, at the loop start, whatever the tempo, the
// noise on the position and where the host puts its loop end.
TEST (TrackPlayer, AStepAtTheLoopEndPlaysOnceAtTheLoopStart)
{
    constexpr double rate = 48000.0;
    auto kicks = makeKickTrack();
    kicks.controllerNumbers.clear();
    const auto track = compileTrack (enable (kicks, { 0, 4, 8, 12 }));

    struct Case
    {
        double bpm;
        orbo::test::TempoMapHost::Loop loop;
        double noise;
        bool endOnItsSample;
        int perTurn;
        bool splitsBlocks = true;
    };
    const Case cases[] = {
        { 120.0, { 0.0, 4.0 }, 0.0, false, 4 },     // the loop end on a whole sample
        { 141.0, { 0.0, 4.0 }, 0.0, false, 4 },     // 81,702.13 samples: the host ends the turn on 81,703
        { 141.0, { 0.0, 4.0 }, 0.0, true, 4 },
        { 133.0, { 0.0, 4.0 }, 0.49, false, 4 },
        { 133.0, { 0.0, 4.0 }, 0.49, true, 4 },
        { 141.0, { 4.0, 8.0 }, 0.3, false, 4 },
        { 141.0, { 0.0, 3.0 }, 0.3, false, 3 },     // a loop shorter than the pattern's bar
        { 97.0, { 1.0, 2.0 }, 0.49, true, 1 },
        { 141.0, { 0.0, 4.0 }, 0.3, false, 4, false },   // a host that loops inside its blocks
        { 120.0, { 0.0, 4.0 }, 0.0, false, 4, false },
    };

    for (const auto& c : cases)
        for (const auto blockSize : { 512, 333 })
        {
            SCOPED_TRACE (testing::Message() << c.bpm << " bpm, loop " << c.loop.startPPQ << " to " << c.loop.endPPQ
                                             << ", noise " << c.noise << ", blocks of " << blockSize
                                             << (c.splitsBlocks ? "" : ", looping inside blocks"));
            orbo::test::TempoMapHost host (orbo::test::TempoMap (rate, { { 0.0, c.bpm } }));
            host.loop = c.loop;
            host.positionNoiseSamples = c.noise;
            host.loopEndOnItsSample = c.endOnItsSample;
            host.splitsBlocksAtLoopEnd = c.splitsBlocks;

            const auto loopStart = host.map.firstSampleAtOrAfter (c.loop.startPPQ);
            const auto turnSamples = host.map.firstSampleAtOrAfter (c.loop.endPPQ) - loopStart;
            constexpr int turns = 12;
            const auto noteOns = playThrough (host, track, turns * turnSamples + turnSamples / 2 - 100, fixedBlocks (blockSize), loopStart);
            const auto oneAndAHalfSamples = 1.5 * c.bpm / 60.0 / rate;

            ASSERT_EQ ((int) noteOns.size(), turns * c.perTurn + (c.perTurn + 1) / 2);
            for (const auto& noteOn : noteOns)
            {
                // A host that loops inside its blocks shows the turn's start as the loop end.
                auto position = host.map.quarterNotesAt ((double) noteOn.transportSample);
                if (! c.splitsBlocks && position > c.loop.endPPQ - 0.5)
                    position -= c.loop.endPPQ - c.loop.startPPQ;

                EXPECT_NEAR (position, std::round (position), oneAndAHalfSamples);   // on its quarter note
                EXPECT_LT (position, c.loop.endPPQ - 0.5);
            }
        }
}

namespace
{
    /** A stretch of a host's transport: from a position (in samples at 120 beats per minute) for
        `samples` of output, moving `speed` times as fast. `tickBack`: every other block's position
        a tick (1/1920 of a quarter note) behind. `turn`: a loop of that many samples from `from`,
        whose points the host gives, each turn ended on the loop end as a block of its own. */
    struct Stretch
    {
        double from;
        std::int64_t samples;
        double speed;
        bool tickBack = false;
        std::int64_t turn = 0;
    };

    /** Plays a kick on every quarter note through the stretches in blocks of `blockSize`, each
        block given the transport's position at its first sample; returns the note-ons' output
        samples. */
    std::vector<std::int64_t> playStretches (const std::vector<Stretch>& stretches, int blockSize, bool givesTempo)
    {
        constexpr double samplesPerPPQ = 24000.0;
        auto kicks = makeKickTrack();
        kicks.controllerNumbers.clear();
        const auto track = compileTrack (enable (kicks, { 0, 4, 8, 12 }));

        TrackPlayer player (0);
        TrackPlayHeadState state;
        std::vector<std::int64_t> noteOns;
        std::int64_t output = 0;

        for (const auto& stretch : stretches)
        {
            auto blockIndex = 0;

            for (std::int64_t played = 0; played < stretch.samples; ++blockIndex)
            {
                auto n = std::min<std::int64_t> (blockSize, stretch.samples - played);
                auto transport = stretch.from + stretch.speed * (double) played;

                juce::AudioPlayHead::PositionInfo info;
                info.setIsPlaying (true);
                if (givesTempo)
                    info.setBpm (120.0);

                if (stretch.turn > 0)
                {
                    n = std::min (n, stretch.turn - played % stretch.turn);
                    transport = stretch.from + (double) (played % stretch.turn);
                    info.setIsLooping (true);
                    info.setLoopPoints (juce::AudioPlayHead::LoopPoints { stretch.from / samplesPerPPQ,
                                                                          (stretch.from + (double) stretch.turn) / samplesPerPPQ });
                }

                info.setPpqPosition (transport / samplesPerPPQ - (stretch.tickBack && blockIndex % 2 == 1 ? 1.0 / 1920.0 : 0.0));

                juce::MidiBuffer midi;
                playBlock (player, info, 48000.0, (int) n, track, state, true, midi);

                for (const auto metadata : midi)
                    if (metadata.getMessage().isNoteOn())
                        noteOns.push_back (output + metadata.samplePosition);

                output += n;
                played += n;
            }
        }

        return noteOns;
    }
}

// A transport that stands still while the host says it plays, with or without a tempo, creeps at
// a millionth of its speed, or has its still position rounded a tick back now and then, plays the
// step it stands on once, and every later step on time when it rolls on again (120 beats per
// minute: a quarter note is 24,000 samples). A locate back, however short, and each turn of a loop
// shorter than a block still play the step again.
TEST (TrackPlayer, AStepPlaysOnceEachTimeTheTransportReachesIt)
{
    struct Case
    {
        const char* name;
        int blockSize;
        bool givesTempo;
        std::vector<Stretch> stretches;
        std::vector<std::int64_t> expected;
    };

    const std::vector<Case> cases {
        { "standing still on a step, with the tempo", 480, true, { { 0.0, 48000, 1.0 }, { 48000.0, 48000, 0.0 }, { 48000.0, 60000, 1.0 } },
          { 0, 24000, 48000, 120000, 144000 } },
        { "standing still from the start, without a tempo", 480, false, { { 0.0, 48000, 0.0 }, { 0.0, 60000, 1.0 } }, { 0, 72000, 96000 } },
        { "creeping at a millionth of the speed, without a tempo", 64, false,
          { { 0.0, 48000, 1.0 }, { 48000.0, 48000, 1.0e-6 }, { 48000.048, 60000, 1.0 } }, { 0, 24000, 48000, 120000, 144000 } },
        { "standing still, a tick back every other block", 480, true,
          { { 0.0, 48000, 1.0 }, { 48000.0, 48000, 0.0, true }, { 48000.0, 60000, 1.0 } }, { 0, 24000, 48000, 120000, 144000 } },
        { "standing still, then a locate 50 samples back", 480, true,
          { { 0.0, 48000, 1.0 }, { 48000.0, 48000, 0.0 }, { 47950.0, 60000, 1.0 } }, { 0, 24000, 48000, 96050, 120050, 144050 } },
        { "a loop of 240 samples from a step", 480, true, { { 0.0, 48000, 1.0 }, { 48000.0, 1200, 1.0, false, 240 } },
          { 0, 24000, 48000, 48240, 48480, 48720, 48960 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto noteOns = playStretches (c.stretches, c.blockSize, c.givesTempo);

        EXPECT_EQ (noteOns.size(), c.expected.size());
        for (std::size_t i = 0; i < std::min (noteOns.size(), c.expected.size()); ++i)
            EXPECT_LE (std::abs (noteOns[i] - c.expected[i]), 1) << "note " << i;   // without a tempo, within a sample
    }
}

} // namespace orbo::step_sequencer::test

namespace orbo::step_sequencer::test
{

// Where loops come unannounced (LV2), a host may tell a wrap a cycle late (Qtractor): the block
// that holds the wrap plays on past the loop end, so the loop end's step sounds on the wrap's
// sample; the next block starts at the loop start with the loop it wrapped (to where the
// transport stood when it wrapped); the blocks after continue from where the host's frames put
// the transport, 480 samples into the loop. The loop start's kick plays once, on that block's
// first sample, unless a kick sounded on the wrap's sample: only that one stands for it, not one
// a step before. 120 BPM at 48 kHz, blocks of 1024: a quarter note is 24,000 samples.
TEST (TrackPlayer, AWrapToldLatePlaysTheLoopStartsNoteOnceOnItsFirstSample)
{
    struct Case
    {
        const char* name;
        double loopEnd;                    // in quarter notes; the loop starts at quarter 4
        std::vector<int> steps;            // the kicks of a pass of four quarters, in sixteenths
        std::vector<std::int64_t> expected;
    };

    const std::vector<Case> cases {
        // The wrap at sample 276,000, in the block from 275,456; the loop start's block at 276,480.
        { "a loop ending on an eighth where no step sounds", 11.5, { 0, 4, 8, 12 }, { 240000, 264000, 276480, 300000, 324000 } },
        { "a loop ending on an eighth, a kick a step before it", 11.5, { 0, 4, 8, 12, 13 }, { 240000, 264000, 270000, 276480, 300000, 324000 } },
        // The wrap at 288,000, in the block from 287,744; the loop start's block at 288,768.
        { "a loop ending on a quarter, its kick on the wrap's sample", 12.0, { 0, 4, 8, 12 }, { 240000, 264000, 288000, 312000, 336000 } },
        // The wrap at 312,000, in the block from 311,296; the loop start's block at 312,320.
        { "a loop ending on a quarter where no step sounds", 13.0, { 0, 8, 12 }, { 240000, 264000, 288000, 312320, 360000 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto kicks = makeKickTrack();
        kicks.controllerNumbers.clear();
        for (const auto step : c.steps)
            kicks.steps[(std::size_t) step].isEnabled = true;
        const auto track = compileTrack (kicks);

        TrackPlayer player (0);
        player.setLoopsUnannounced (true);
        TrackPlayHeadState state;
        std::vector<std::int64_t> noteOns;

        constexpr int block = 1024;
        const auto wrap = (std::int64_t) (c.loopEnd * 24000.0);
        const auto wrapBlockEnd = (wrap / block + 1) * block;
        const auto intoTheLoop = (double) (wrapBlockEnd - wrap);

        for (std::int64_t output = 216000 / block * block; output < wrapBlockEnd + 60 * block; output += block)
        {
            juce::AudioPlayHead::PositionInfo info;
            info.setIsPlaying (true);
            info.setBpm (120.0);

            if (output < wrapBlockEnd)
                info.setPpqPosition ((double) output / 24000.0);
            else if (output == wrapBlockEnd)
            {
                info.setPpqPosition (4.0);
                info.setIsLooping (true);
                info.setLoopPoints (juce::AudioPlayHead::LoopPoints { 4.0, c.loopEnd });
            }
            else
                info.setPpqPosition (4.0 + ((double) (output - wrapBlockEnd) + intoTheLoop) / 24000.0);

            juce::MidiBuffer midi;
            playBlock (player, info, 48000.0, block, track, state, true, midi);
            for (const auto metadata : midi)
                if (metadata.getMessage().isNoteOn() && output + metadata.samplePosition >= 240000)
                    noteOns.push_back (output + metadata.samplePosition);
        }

        while (! noteOns.empty() && noteOns.back() > c.expected.back())
            noteOns.pop_back();
        EXPECT_EQ (noteOns, c.expected);
    }
}

} // namespace orbo::step_sequencer::test
