/*
 * Tests that TrackCompiler turns a kick-track snapshot into the expected compiled record. The
 * record holds step and position counts, the pass length in quarter notes, the per-step conditions
 * and the events with their MIDI bytes and times. Each test starts from makeKickTrack, enables and
 * tweaks steps, compiles, and compares the events through describe or noteTimes. Times are
 * positions within one pass of 4.0 quarter notes, and a note-off folded past the pass end is
 * marked as wrapping.
 */
#include "TrackFixtures.h"

#include <gtest/gtest.h>

namespace orbo::step_sequencer::test
{
namespace
{
    /** Note events as "time:on bytes/off time" and controller events as "time:cc bytes". */
    std::vector<std::string> describe (const orbo::vintor::CompiledTrack& track)
    {
        std::vector<std::string> lines;

        // Events are listed in the compiled order, so the expected vectors also check the order:
        // same-time controllers follow their note.
        for (const auto& e : track.events)
        {
            if (e.isNoteEvent())
                lines.push_back (juce::String (e.noteOn.getTimeStamp()).toStdString() + ":" + bytesOf (e.noteOn)
                                 + "/" + juce::String (e.noteOff.getTimeStamp()).toStdString()
                                 + (e.wrapsAround ? " wraps" : ""));
            else
                lines.push_back (juce::String (e.controller.getTimeStamp()).toStdString() + ":" + bytesOf (e.controller));
        }

        return lines;
    }

    // Only note-on times are kept, so controllers are skipped but roll strokes count as notes.
    std::vector<double> noteTimes (const orbo::vintor::CompiledTrack& track)
    {
        std::vector<double> times;
        for (const auto& e : track.events)
            if (e.isNoteEvent())
                times.push_back (e.noteOn.getTimeStamp());
        return times;
    }
}

TEST (TrackCompiler, DefaultKickStepZero)
{
    auto track = makeKickTrack();
    const auto compiled = compileTrack (enable (track, { 0 }));

    EXPECT_EQ (compiled.stepCount, 16u);
    EXPECT_EQ (compiled.positionCount, 16u);
    // Sixteen positions of 0.25 quarter notes give a pass of 4.0.
    EXPECT_EQ (compiled.lengthPPQ, 4.0);
    // 0x99 is a note-on on channel 10 for key 0x24 (36), and 0xb9 is a controller on channel 10.
    // 0x66, 0x67, 0x70 and 0x71 are the fixture's controllers 102, 103, 112 and 113, each at 0x3f,
    // which is controllerByte of 0.0.
    EXPECT_EQ (describe (compiled), (std::vector<std::string> { "0:99 24 64/0.125", "0:b9 66 3f", "0:b9 67 3f", "0:b9 70 3f", "0:b9 71 3f" }));
    // The note-off keeps the note-on's channel: 0x89 is a note-off on channel 10.
    EXPECT_EQ (compiled.events.front().noteOff.getRawData()[0], 0x89);
}

TEST (TrackCompiler, DirectionsLastStepAndNudge)
{
    auto pingPong = makeKickTrack();
    pingPong.playbackDirection = 2;
    pingPong.lastStep = 7;
    pingPong.controllerNumbers.clear();
    const auto compiledPingPong = compileTrack (enable (pingPong, { 0, 7 }));
    // Ping-pong over last step 7 plays 0..7 then 7..0, so 8 steps fill 16 positions. Each end
    // sounds twice: step 7 at positions 7 and 8 (1.75 and 2.0), step 0 at 0 and 15 (0.0 and 3.75).
    EXPECT_EQ (compiledPingPong.stepCount, 8u);
    EXPECT_EQ (compiledPingPong.positionCount, 16u);
    EXPECT_EQ (compiledPingPong.lengthPPQ, 4.0);
    EXPECT_EQ (noteTimes (compiledPingPong), (std::vector<double> { 0.0, 1.75, 2.0, 3.75 }));
    EXPECT_EQ (compiledPingPong.events[1].slot, 7u);
    EXPECT_EQ (compiledPingPong.events[2].slot, 7u);

    auto backward = makeKickTrack();
    backward.playbackDirection = 1;
    backward.lastStep = 3;
    backward.controllerNumbers.clear();
    const auto compiledBackward = compileTrack (enable (backward, { 0, 3 }));
    // Backward over steps 3..0 gives a pass of 1.0, with step 3 first at 0.0 and step 0 at 0.75.
    EXPECT_EQ (compiledBackward.lengthPPQ, 1.0);
    EXPECT_EQ (noteTimes (compiledBackward), (std::vector<double> { 0.0, 0.75 }));
    EXPECT_EQ (compiledBackward.events[0].slot, 3u);

    auto nudged = makeKickTrack();
    nudged.stepNudge = 1;
    nudged.controllerNumbers.clear();
    nudged.steps[15].condition.kind = Condition::firstPass;
    const auto compiledNudged = compileTrack (enable (nudged, { 15, 3 }));
    // A nudge of +1 moves step 15 round to slot 0 at 0.0 and step 3 to 1.0, and step 15's
    // condition moves with it into slot 0.
    EXPECT_EQ (noteTimes (compiledNudged), (std::vector<double> { 0.0, 1.0 }));
    EXPECT_EQ (compiledNudged.events[0].slot, 0u);
    EXPECT_EQ (compiledNudged.stepConditions[0].kind, Condition::firstPass);

    auto negative = makeKickTrack();
    negative.stepNudge = -2;
    negative.controllerNumbers.clear();
    // A nudge of -2 moves steps 0 and 1 round to positions 14 and 15 (3.5 and 3.75).
    EXPECT_EQ (noteTimes (compileTrack (enable (negative, { 0, 1 }))), (std::vector<double> { 3.5, 3.75 }));
}

TEST (TrackCompiler, SwingDelaysOddPositionsAndNotesFoldAtTheEnd)
{
    auto track = makeKickTrack();
    track.swing = 1.0;
    track.controllerNumbers.clear();
    const auto compiled = compileTrack (enable (track, { 1, 2, 15 }));
    // Full swing delays the odd step 1 from 0.25 to 0.375 and leaves the even step 2 at 0.5. Step
    // 15 moves to 3.875, and its note-off at 4.0 folds to 0.
    EXPECT_EQ (describe (compiled), (std::vector<std::string> { "0.375:99 24 64/0.5", "0.5:99 24 64/0.625", "3.875:99 24 64/0" }));
}

TEST (TrackCompiler, NoteOffsNeverReachIntoTheNextNoteOfTheKey)
{
    auto track = makeKickTrack();
    track.controllerNumbers.clear();
    enable (track, { 0, 1, 4, 8, 15 });
    track.steps[0].gateLength = 0.5;     // into step 1
    track.steps[4].gateLength = 3.5;     // unfolded 4.5 (folded 0.5) would sound through step 8
    track.steps[15].gateLength = 0.5;    // over the end of the pass, into step 0 of the next
    track.steps[8].midiNoteNumber = 37;  // another key does not trim
    track.steps[1].gateLength = 0.0;

    const auto compiled = compileTrack (track);
    // Step 0's off is trimmed to step 1's onset at 0.25, and step 1's zero gate ends at its own
    // onset. Step 4's off stops at 3.75, where step 15 restarts the key. Step 15's off at 4.25 is
    // trimmed to 0, where step 0 starts the next pass.
    EXPECT_EQ (describe (compiled), (std::vector<std::string> {
        "0:99 24 64/0.25", "0.25:99 24 64/0.25", "1:99 24 64/3.75", "2:99 25 64/2.125", "3.75:99 24 64/0" }));
    EXPECT_DOUBLE_EQ (compiled.events[4].noteLengthPPQ, 0.25);

    // A single note with a gate longer than the pass ends where it starts again.
    auto single = makeKickTrack();
    single.controllerNumbers.clear();
    single.steps[2].gateLength = 9.0;
    const auto compiledSingle = compileTrack (enable (single, { 2 }));
    // The length is capped at one pass: step 2 at 0.5 with a gate of 9.0 lasts 4.0 and ends at
    // 0.5.
    EXPECT_DOUBLE_EQ (compiledSingle.events[0].noteLengthPPQ, 4.0);
    EXPECT_DOUBLE_EQ (compiledSingle.events[0].noteOff.getTimeStamp(), 0.5);
}

TEST (TrackCompiler, VelocityAndControllerBytes)
{
    struct Case { float value; int byte; };
    // Velocities round value times 127 and clamp to 0..127: 0.5 gives 63.5, which rounds to 64.
    for (auto c : { Case { 1.0f, 127 }, Case { 0.5f, 64 }, Case { 0.0f, 0 }, Case { 100.0f / 127.0f, 100 }, Case { 2.0f, 127 }, Case { -1.0f, 0 } })
        EXPECT_EQ (TrackCompiler::velocityByte (c.value), c.byte) << c.value;

    // Controller values map -1..1 onto 0..127 with 0 at 63, and NaN also gives 63. Values beyond
    // ±1 do not clamp as velocities do: 1.5 gives 30.
    for (auto c : { Case { 0.0f, 63 }, Case { 1.0f, 127 }, Case { -1.0f, 0 }, Case { 0.5f, 95 }, Case { 1.5f, 30 }, Case { -1.5f, 97 }, Case { NAN, 63 } })
        EXPECT_EQ (TrackCompiler::controllerByte (c.value), c.byte) << c.value;

    auto track = makeKickTrack();
    enable (track, { 0 });
    track.steps[0].laneValues = { 1.0f, std::nullopt, -1.0f };
    track.midiChannel = 99;
    const auto compiled = compileTrack (track);
    // Channel 99 comes out on channel 16 (status 0x9f and 0xbf). Lane 0 goes to 0x7f and lane 2 to
    // 0x00, while the unset lane 1 and the absent lane 3 stay at 0x3f.
    EXPECT_EQ (describe (compiled), (std::vector<std::string> { "0:9f 24 64/0.125", "0:bf 66 7f", "0:bf 67 3f", "0:bf 70 00", "0:bf 71 3f" }));
}

TEST (TrackCompiler, RollStrokesAndRamps)
{
    auto track = makeKickTrack();
    track.controllerNumbers.clear();
    enable (track, { 0 });
    track.steps[0].rollDurationPPQ = 0.25;

    track.steps[0].rollStrokeLengthPPQ = 0.25;
    auto compiled = compileTrack (track);
    ASSERT_EQ (compiled.events.size(), 2u);
    // Each stroke's note-off comes three quarters of a stroke length after its onset: 0.25 +
    // 0.1875.
    EXPECT_EQ (describe (compiled)[1], "0.25:99 24 64/0.4375");

    track.steps[0].rollStrokeLengthPPQ = 0.125;
    track.steps[0].rollVelocityRamp = -0.5f;
    compiled = compileTrack (track);
    // A ramp of -0.5 lowers each stroke by 32 from 100: 0x44 is 68 and 0x24 is 36.
    EXPECT_EQ (describe (compiled), (std::vector<std::string> { "0:99 24 64/0.125", "0.125:99 24 44/0.21875", "0.25:99 24 24/0.34375" }));

    track.steps[0].rollDurationPPQ = 0.1;   // shorter than a stroke
    // A roll shorter than one stroke adds no stroke, so only the step's own note remains.
    EXPECT_EQ (compileTrack (track).events.size(), 1u);
}

TEST (TrackCompiler, RollsLastAtMostOnePassAndSpilledStrokesWrap)
{
    auto track = makeKickTrack();
    track.controllerNumbers.clear();
    enable (track, { 14 });
    track.steps[14].rollDurationPPQ = 1.0e300;
    track.steps[14].rollStrokeLengthPPQ = 0.125;

    const auto compiled = compileTrack (track);
    ASSERT_EQ (compiled.events.size(), 33u);   // the note and 32 strokes, one pass of 4 quarter notes
    int wrapping = 0;
    for (const auto& e : compiled.events)
        wrapping += e.wrapsAround ? 1 : 0;
    // Step 14 at 3.5 rolls in strokes of 0.125 up to 7.5. The strokes at 3.625 to 3.875, and the
    // one at 4.0 that folds to 0, do not wrap.
    EXPECT_EQ (wrapping, 28);                  // the strokes after 4.0 (4.125 .. 7.5 folded)
}

// Only material later than the end of the pass spills over into the next one; an event exactly on
// the end folds to 0 and belongs to every pass, the first included.
TEST (TrackCompiler, AnEventExactlyOnTheEndOfThePassFoldsToZeroWithoutWrapping)
{
    struct Case { double rollDuration; std::vector<std::string> expected; };
    const Case cases[] {
        { 0.25, { "0:99 24 64/0.1875", "3.75:99 24 64/3.875" } },
        { 0.5,  { "0:99 24 64/0.1875", "0.25:99 24 64/0.4375 wraps", "3.75:99 24 64/3.875" } },
    };

    for (const auto& c : cases)
    {
        auto track = makeKickTrack();
        track.controllerNumbers.clear();
        enable (track, { 15 });
        track.steps[15].rollDurationPPQ = c.rollDuration;
        track.steps[15].rollStrokeLengthPPQ = 0.25;
        EXPECT_EQ (describe (compileTrack (track)), c.expected) << c.rollDuration;
    }
}

TEST (TrackCompiler, UnplayableTracksCompileToNoEvents)
{
    for (auto stepLength : { 0.0, -0.25, (double) NAN, (double) INFINITY })
    {
        auto track = makeKickTrack();
        track.stepLengthPPQ = stepLength;
        const auto compiled = compileTrack (enable (track, { 0, 1 }));
        // A step length that is zero, negative, NaN or infinite leaves no pass to place events in.
        EXPECT_TRUE (compiled.events.empty()) << stepLength;
        EXPECT_FALSE (compiled.isPlayable());
    }

    auto below = makeKickTrack();
    below.lastStep = -5;
    EXPECT_TRUE (compileTrack (enable (below, { 0 })).events.empty());
    // A last step below -1 leaves no steps, while -1 means all sixteen.
    EXPECT_EQ (compileTrack (below).stepCount, 0u);

    auto all = makeKickTrack();
    all.lastStep = -1;
    EXPECT_EQ (compileTrack (all).stepCount, 16u);

    auto shortList = makeKickTrack();
    shortList.steps.resize (3);
    // With three steps, steps 0 and 2 each give one note and four controllers, so 10 events.
    EXPECT_EQ (compileTrack (enable (shortList, { 0, 2 })).events.size(), 10u);

    EXPECT_FALSE (orbo::vintor::CompiledTrack().isPlayable());
}

TEST (TrackCompiler, MutedTracksKeepHeaderAndConditions)
{
    auto track = makeKickTrack();
    track.isMuted = true;
    track.steps[5].condition.kind = Condition::notFirstPass;
    const auto compiled = compileTrack (enable (track, { 5 }));
    // Muting drops the events but keeps the pass length and the conditions.
    EXPECT_TRUE (compiled.events.empty());
    EXPECT_EQ (compiled.lengthPPQ, 4.0);
    EXPECT_EQ (compiled.stepConditions[5].kind, Condition::notFirstPass);
}

} // namespace orbo::step_sequencer::test
