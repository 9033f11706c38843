/*
 * Tests for the sequence model, which binds objects to a value tree of patterns, tracks, steps,
 * lanes and lane values, completes that tree to the defaults, and gathers edits into signals
 * delivered when the message loop runs. Most tests make their edits first and then call
 * runMessageLoop, because the pattern, switch and track signals come from that later pass and not
 * from the edit itself. The fixture gives each test a fresh four-pattern sequence with the three
 * signals counted. Other tests bind trees directly to check bounds: surplus children, numbers
 * outside their ranges, and oversized condition texts.
 */
#include "PendingMessages.h"

#include "step_sequencer/SequencerState.h"

#include <gtest/gtest.h>

namespace orbo::step_sequencer
{
namespace ids = orbo::vintor::ids;

namespace
{
    // Tallies of the fixture's three signals, reset to zero between phases of a test by assigning
    // an empty Counts.
    struct Counts
    {
        int patternChanged = 0;
        int switched = 0;
        int tracksChanged = 0;
        // Names of the signals in the order they fired, so a test can check that the pattern
        // update comes before the track or switch signal.
        std::vector<std::string> order;
    };

    /** A sequence over a fresh four-pattern tree, with its three signals counted. */
    struct SequenceFixture
    {
        // The constructor builds the tree, binds it, connects the counters, then flushes and
        // forgets whatever construction queued, so that a test counts only its own updates.
        SequenceFixture()
        {
            // The tree starts with only its SEQUENCE type; it is filled with its patterns before
            // the Sequence binds it.
            orbo::vintor::SequencerState::ensurePatternCount (tree);
            sequence = std::make_unique<Sequence> (tree, &undo, PatternSpec {});
            // The connections stay in the fixture for its whole lifetime, so the counting lambdas
            // keep receiving the signals.
            connections.push_back (sequence->patternChanged.connect ([this] (std::shared_ptr<Pattern>) { ++counts.patternChanged; counts.order.push_back ("pattern"); }));
            connections.push_back (sequence->activePatternSwitched.connect ([this] { ++counts.switched; counts.order.push_back ("switched"); }));
            connections.push_back (sequence->tracksChanged.connect ([this] { ++counts.tracksChanged; counts.order.push_back ("tracks"); }));
            test::runMessageLoop();
            counts = {};
        }

        // Indexes straight into the object lists with no bounds check, so callers must stay within
        // the 4 patterns, 4 tracks and 16 steps.
        Step& step (int pattern, int track, int index)
        {
            return *sequence->patterns.getObjects()[(size_t) pattern]->tracks.getObjects()[(size_t) track]->steps.getObjects()[(size_t) index];
        }

        // The undo manager and the tree are declared before the sequence, so they are constructed
        // before it and destroyed after it.
        juce::UndoManager undo;
        juce::ValueTree tree { ids::SEQUENCE };
        std::unique_ptr<Sequence> sequence;
        std::vector<orbo::Connection> connections;
        Counts counts;
    };
}

// Goes through SequencerState with no undo manager, so the defaults come from the state's own
// completion of an empty tree.
TEST (SequenceModel, AnEmptySequenceGainsFourDefaultPatterns)
{
    orbo::vintor::SequencerState state (nullptr);
    const auto& patterns = state.getSequence().patterns.getObjects();
    ASSERT_EQ (patterns.size(), 4u);

    // The three tables are indexed by track position, and every pattern must hold the same four
    // tracks.
    const char* names[] = { "Kick", "Drum", "Snare", "Cymbal" };
    const int notes[] = { 36, 38, 40, 41 };
    // Each track's lanes start two controller numbers after the previous track's; its fourth lane
    // is eleven above the first, so 102 gives 113 and 108 gives 119.
    const int firstLane[] = { 102, 104, 106, 108 };

    for (const auto& pattern : patterns)
    {
        EXPECT_EQ (pattern->bpm.get(), 120.0f);
        ASSERT_EQ (pattern->tracks.size(), 4u);

        for (int t = 0; t < 4; ++t)
        {
            const auto& track = *pattern->tracks.getObjects()[(size_t) t];
            EXPECT_EQ (track.name.get(), names[t]);
            EXPECT_EQ (track.midiChannel.get(), 10);
            EXPECT_EQ (track.midiNoteNumber.get(), notes[t]);
            EXPECT_EQ (track.lastStep.get(), 15);
            EXPECT_EQ (track.stepLengthPPQ.get(), 0.25);
            ASSERT_EQ (track.ccs.size(), 4u);
            EXPECT_EQ (track.ccs.getObjects()[0]->controllerNumber.get(), firstLane[t]);
            EXPECT_EQ (track.ccs.getObjects()[3]->controllerNumber.get(), firstLane[t] + 11);
            EXPECT_EQ (track.ccs.getObjects()[0]->controllerId.get().length(), 32);
            ASSERT_EQ (track.steps.size(), 16u);
            EXPECT_FALSE (track.steps.getObjects()[0]->isEnabled.get());
            // The four lanes take children 0 to 3, so child 4 is the first step.
            EXPECT_EQ (track.state.getChild (4).getType(), ids::STEP);   // steps come after the lanes
        }
    }

    const auto& step = *patterns[0]->tracks.getObjects()[0]->steps.getObjects()[0];
    EXPECT_EQ (step.condition.get().kind, Condition::probabilityKind);
    EXPECT_EQ (step.rollStrokeLength.get().index, 11);
    // A velocity of 100 on the 0 to 127 scale, stored as a fraction (about 0.787).
    EXPECT_FLOAT_EQ (step.velocity.get(), 100.0f / 127.0f);
}

// One pattern with two bare tracks is completed to four patterns of four tracks. The added tracks
// get channel 1, note 0 and an empty name rather than the named drum defaults, but their lanes are
// still numbered by position.
TEST (SequenceModel, IncompletePatternsAndTracksAreCompletedOutsideTheUndoHistory)
{
    juce::UndoManager undo;
    juce::ValueTree sequenceTree (ids::SEQUENCE);
    juce::ValueTree pattern (ids::PATTERN);
    pattern.appendChild (juce::ValueTree (ids::TRACK), nullptr);
    pattern.appendChild (juce::ValueTree (ids::TRACK), nullptr);
    sequenceTree.appendChild (pattern, nullptr);

    orbo::vintor::SequencerState state (&undo);
    state.replaceState (sequenceTree);
    // replaceState rebuilds the model later, so the loop must run before the objects are read.
    test::runMessageLoop();

    const auto& patterns = state.getSequence().patterns.getObjects();
    ASSERT_EQ (patterns.size(), 4u);
    const auto& tracks = patterns[0]->tracks.getObjects();
    ASSERT_EQ (tracks.size(), 4u);
    EXPECT_EQ (tracks[2]->midiChannel.get(), 1);
    EXPECT_EQ (tracks[2]->midiNoteNumber.get(), 0);
    EXPECT_EQ (tracks[2]->name.get(), "");
    ASSERT_EQ (tracks[2]->ccs.size(), 4u);
    EXPECT_EQ (tracks[2]->ccs.getObjects()[0]->controllerNumber.get(), 106);
    EXPECT_EQ (tracks[3]->ccs.getObjects()[0]->controllerNumber.get(), 108);
    EXPECT_EQ (tracks[0]->steps.size(), 16u);
    // The state was given an undo manager, yet completion leaves it empty.
    EXPECT_FALSE (undo.canUndo());
}

TEST (SequenceModel, EditsOfTheActivePatternGatherIntoOneUpdate)
{
    SequenceFixture f;
    f.step (0, 0, 3).velocity = 0.5f;
    f.step (0, 1, 4).isEnabled = true;
    // Pattern 1 is not the active one, so this edit adds nothing to the update.
    f.step (1, 0, 3).velocity = 0.5f;   // not the active pattern
    EXPECT_EQ (f.counts.patternChanged, 0);

    test::runMessageLoop();
    // Two edits of the active pattern arrive as a single update.
    EXPECT_EQ (f.counts.patternChanged, 1);
    EXPECT_EQ (f.counts.tracksChanged, 0);

    // An edit only of an inactive pattern fires no pattern signal at all, so the count stays at 1.
    f.step (1, 0, 2).velocity = 0.1f;
    test::runMessageLoop();
    EXPECT_EQ (f.counts.patternChanged, 1);
}

// A step's own signal fires at once, without the message loop, and only for that step.
TEST (SequenceModel, StepsSignalTheirOwnChanges)
{
    SequenceFixture f;
    int changes = 0;
    auto connection = f.step (0, 0, 3).changed.connect ([&changes] { ++changes; });
    f.step (0, 0, 3).velocity = 0.25f;
    f.step (0, 0, 4).velocity = 0.25f;
    EXPECT_EQ (changes, 1);

    int trackChanges = 0;
    auto& track = *f.sequence->patterns.getObjects()[0]->tracks.getObjects()[0];
    auto trackConnection = track.changed.connect ([&trackChanges] { ++trackChanges; });
    track.swing = 0.5;
    f.step (0, 0, 5).velocity = 0.25f;
    // The swing edit fires the track's signal; a step edit in that track does not.
    EXPECT_EQ (trackChanges, 1);
}

TEST (SequenceModel, TrackAdditionsAndSwitches)
{
    SequenceFixture f;
    f.sequence->patterns.getObjects()[0]->state.appendChild (juce::ValueTree (ids::TRACK), nullptr);
    f.sequence->patterns.getObjects()[2]->state.appendChild (juce::ValueTree (ids::TRACK), nullptr);
    test::runMessageLoop();
    // A track appended to the active pattern yields one pattern update and then one track update;
    // the addition to pattern 2 adds no further entry.
    EXPECT_EQ (f.counts.order, (std::vector<std::string> { "pattern", "tracks" }));

    f.counts = {};
    f.step (0, 0, 0).velocity = 0.3f;
    // The step edit and the switch are folded into one delivery, with the pattern update ahead of
    // the switch.
    f.sequence->activePatternIndex = 1;
    f.sequence->requestUpdate (Sequence::patternChangedBit | Sequence::patternSwitchedBit);
    test::runMessageLoop();
    EXPECT_EQ (f.counts.order, (std::vector<std::string> { "pattern", "switched" }));
}

TEST (SequenceModel, LaneValuesAndTheirLookup)
{
    SequenceFixture f;
    auto& step = f.step (0, 0, 2);
    // A lane's controller number maps to that lane's id; an unknown number gives an empty id.
    EXPECT_EQ (step.getControllerId (102), f.sequence->patterns.getObjects()[0]->tracks.getObjects()[0]->ccs.getObjects()[0]->controllerId.get());
    EXPECT_EQ (step.getControllerId (50), "");
    // No step holds a lane value yet, so both lookups find nothing, even for the known lane 102.
    EXPECT_FALSE (step.getCCValueTree (102).isValid());
    EXPECT_FALSE (step.getCCValueTree (50).isValid());

    // A value built before it is attached causes no recompilation by itself.
    juce::ValueTree value (ids::CCVALUE);
    // The value is keyed by lane 103's id, which is how getCCValueTree finds it.
    value.setProperty (ids::controllerId, step.getControllerId (103), nullptr);
    value.setProperty (ids::controllerValue, 0.5f, nullptr);
    step.state.appendChild (value, nullptr);
    test::runMessageLoop();
    EXPECT_EQ (f.counts.patternChanged, 0);
    EXPECT_EQ (step.getCCValueTree (103), value);
    // The step picked up the attached child as its only lane value.
    EXPECT_EQ (step.ccValues.size(), 1u);

    value.setProperty (ids::controllerValue, -0.5f, nullptr);
    test::runMessageLoop();
    // Once attached, a change to the value recompiles the active pattern.
    EXPECT_EQ (f.counts.patternChanged, 1);
}

TEST (SequenceModel, AddControllerIfMissing)
{
    SequenceFixture f;
    auto& track = *f.sequence->patterns.getObjects()[0]->tracks.getObjects()[0];
    // 102 is already a lane, so nothing is added.
    track.ccs.addControllerIfMissing (102);
    EXPECT_EQ (track.ccs.size(), 4u);
    track.ccs.addControllerIfMissing (7);
    ASSERT_EQ (track.ccs.size(), 5u);
    EXPECT_EQ (track.ccs.getObjects()[4]->controllerNumber.get(), 7);
    EXPECT_EQ (track.ccs.getObjects()[4]->controllerId.get().length(), 32);
    // The added lane is not recorded in the undo history.
    EXPECT_FALSE (f.undo.canUndo());
}

TEST (SequenceModel, PositionQueriesFollowReordering)
{
    SequenceFixture f;
    const auto pattern = f.sequence->patterns.getObjects()[0];
    const auto track = pattern->tracks.getObjects()[3];
    EXPECT_EQ (track->getIndex(), 3);
    EXPECT_EQ (f.sequence->patterns.getObjects()[2]->getIndex(), 2);
    // The indices are read again after each move rather than cached, so the track moved from 3 to
    // 0 reports 0.
    pattern->state.moveChild (3, 0, nullptr);
    EXPECT_EQ (track->getIndex(), 0);
    f.tree.moveChild (2, 0, nullptr);
    // The object list reorders with the tree, so the object now at position 0 reports 0.
    EXPECT_EQ (f.sequence->patterns.getObjects()[0]->getIndex(), 0);
}

// Only four patterns can play, each of four tracks of sixteen steps. A file with more keeps them
// in the tree, saved again as they were, but they get no objects: they are not completed, compiled
// or shown. The lists still follow edits, taking the next child in when one of theirs goes.
TEST (SequenceModel, ChildrenBeyondThePlayableOnesAreKeptButGetNoObjects)
{
    juce::ValueTree sequenceTree (ids::SEQUENCE);
    // Six patterns at 100 to 105 beats per minute, so each pattern can be recognised by its tempo.
    for (int p = 0; p < 6; ++p)
        sequenceTree.appendChild (juce::ValueTree (ids::PATTERN).setProperty (ids::bpm, 100 + p, nullptr), nullptr);

    auto firstPattern = sequenceTree.getChild (0);
    for (int t = 0; t < 6; ++t)
        firstPattern.appendChild (juce::ValueTree (ids::TRACK).setProperty (ids::midiNoteNumber, t, nullptr), nullptr);

    auto firstTrack = firstPattern.getChild (0);
    // Twenty steps, each carrying its position as a note number.
    for (int s = 0; s < 20; ++s)
        firstTrack.appendChild (juce::ValueTree (ids::STEP).setProperty (ids::midiNoteNumber, s, nullptr), nullptr);

    juce::UndoManager undo;
    Sequence sequence (sequenceTree, &undo, PatternSpec {});
    const auto& patterns = sequence.patterns.getObjects();
    ASSERT_EQ (patterns.size(), 4u);
    ASSERT_EQ (patterns[0]->tracks.size(), 4u);
    ASSERT_EQ (patterns[0]->tracks.getObjects()[0]->steps.size(), 16u);
    // Note 15 on the last step object shows that the objects bind the first sixteen children in
    // order.
    EXPECT_EQ (patterns[0]->tracks.getObjects()[0]->steps.getObjects()[15]->midiNoteNumber.get(), 15);

    EXPECT_EQ (sequenceTree.getNumChildren(), 6);
    // The sixth pattern never gains an object, so its tree stays empty.
    EXPECT_EQ (sequenceTree.getChild (5).getNumChildren(), 0);   // never completed
    EXPECT_EQ (firstPattern.getNumChildren(), 6);
    EXPECT_EQ (firstTrack.getNumChildren(), 20);

    // An object whose child goes makes room for the next child; the others keep their objects.
    const auto secondPattern = patterns[1];
    // Removing the 100 pattern shifts the objects along: the 104 pattern becomes the fourth and is
    // completed to four tracks once it is playable.
    sequenceTree.removeChild (0, &undo);
    ASSERT_EQ (patterns.size(), 4u);
    EXPECT_EQ (patterns[0], secondPattern);
    EXPECT_EQ (patterns[3]->bpm.get(), 104.0f);
    EXPECT_EQ (patterns[3]->tracks.size(), 4u);

    // A child inserted in front takes a place among the objects; moving a surplus child in works
    // as well, and undo brings the first order back.
    sequenceTree.addChild (juce::ValueTree (ids::PATTERN).setProperty (ids::bpm, 99, nullptr), 0, &undo);
    // The inserted 99 pattern takes position 0 and pushes the 104 pattern back out of the objects.
    EXPECT_EQ (patterns[0]->bpm.get(), 99.0f);
    EXPECT_EQ (patterns[1], secondPattern);
    // The tree is 99,101,102,103,104,105; moving child 5 to 1 gives 99,105,101,102,103,104, so the
    // 105 pattern is second and the 101 object third.
    sequenceTree.moveChild (5, 1, &undo);
    EXPECT_EQ (patterns[1]->bpm.get(), 105.0f);
    EXPECT_EQ (patterns[2], secondPattern);

    // Undoing the move, the insertion and the removal in turn restores 100,101,102,103 as the
    // playable patterns.
    while (undo.canUndo())
        undo.undo();

    ASSERT_EQ (patterns.size(), 4u);
    EXPECT_EQ (patterns[0]->bpm.get(), 100.0f);
    EXPECT_EQ (patterns[1], secondPattern);
    EXPECT_EQ (patterns[3]->bpm.get(), 103.0f);
}

// A number from a file that the model cannot use is corrected when its object binds it, outside
// the undo history: NaN reads as the default, anything else beyond the range as its nearest end
// (a playback direction as the default, its ends meaning unrelated things). Every text within the
// range stays exactly as it was written.
TEST (SequenceModel, StoredNumbersOutsideTheirRangesAreCorrectedAndOthersKeptAsWritten)
{
    // Each case stores one text on the node of one type. The expected value is an empty var when
    // the property should end up holding nothing, so the default is read; a number when the text
    // is rewritten, for example "29.9" to 30.0; or the same string when it is kept.
    // equalsWithSameType tells "30" from 30.
    const struct { const juce::Identifier& type; const juce::Identifier& property; const char* stored; juce::var expected; } cases[] = {
        { ids::PATTERN, ids::bpm, "nan", {} },
        { ids::PATTERN, ids::bpm, "inf", 300.0 },
        { ids::PATTERN, ids::bpm, "-1e308", 30.0 },
        { ids::PATTERN, ids::bpm, "29.9", 30.0 },
        { ids::PATTERN, ids::bpm, "300.0", "300.0" },
        { ids::PATTERN, ids::bpm, "30", "30" },
        { ids::PATTERN, ids::bpm, "122.40000152587891", "122.40000152587891" },
        { ids::TRACK, ids::stepLengthPPQ, "0", 0.0625 },
        { ids::TRACK, ids::stepLengthPPQ, "0.08333333333333333", "0.08333333333333333" },
        { ids::TRACK, ids::lastStep, "16", 15 },
        { ids::TRACK, ids::lastStep, "-1", "-1" },
        { ids::TRACK, ids::lastStep, "-2147483648", -1 },
        { ids::TRACK, ids::stepNudge, "99999999999999999999", 16 },
        { ids::TRACK, ids::stepNudge, "-16", "-16" },
        { ids::TRACK, ids::playbackDirection, "3", {} },
        { ids::TRACK, ids::playbackDirection, "2", "2" },
        { ids::TRACK, ids::swing, "-inf", -1.0 },
        { ids::TRACK, ids::midiChannel, "0", 1 },
        { ids::TRACK, ids::isMuted, "-2147483648", true },
        { ids::TRACK, ids::isMuted, "0", "0" },
        { ids::TRACK, ids::isMuted, "4294967296", true },     // JUCE's reader wraps it around to 0
        { ids::TRACK, ids::midiChannel, "4294967297", 16 },   // and this one to 1
        { ids::STEP, ids::velocity, "1.0000001", 1.0 },
        { ids::STEP, ids::velocity, "0.393701", "0.393701" },
        { ids::STEP, ids::gateLength, "-1.0", "-1.0" },
        { ids::STEP, ids::rollVelocityRamp, "nan", {} },
        { ids::STEP, ids::midiNoteNumber, "128", 127 },
        { ids::STEP, ids::isEnabled, "-2147483648", true },
        { ids::CC, ids::controllerNumber, "-5", 0 },
        { ids::CC, ids::controllerNumber, "119", "119" },
        { ids::CCVALUE, ids::controllerValue, "1e300", 1.0 },
        { ids::CCVALUE, ids::controllerValue, "-0.8", "-0.8" },
    };

    for (const auto& c : cases)
    {
        // Labels every failure with the case, because the loop runs them all in one test.
        SCOPED_TRACE (c.type.toString() + " " + c.property.toString() + "=\"" + c.stored + "\"");

        // A fresh minimal tree per case, with one node of each type, the lane ahead of the step as
        // in a complete track.
        juce::ValueTree sequenceTree (ids::SEQUENCE);
        juce::ValueTree pattern (ids::PATTERN), track (ids::TRACK), step (ids::STEP), lane (ids::CC), value (ids::CCVALUE);
        step.appendChild (value, nullptr);
        track.appendChild (lane, nullptr);
        track.appendChild (step, nullptr);
        pattern.appendChild (track, nullptr);
        sequenceTree.appendChild (pattern, nullptr);

        for (auto tree : { pattern, track, step, lane, value })
            if (tree.hasType (c.type))
                tree.setProperty (c.property, c.stored, nullptr);

        juce::UndoManager undo;
        // Constructing the Sequence binds every node, and that is where the correction happens.
        Sequence sequence (sequenceTree, &undo, PatternSpec {});

        for (auto tree : { pattern, track, step, lane, value })
        {
            if (tree.hasType (c.type))
            {
                // The actual value is printed on failure so a wrong type or text shows.
                EXPECT_TRUE (tree[c.property].equalsWithSameType (c.expected)) << tree[c.property].toString().toStdString();
            }
        }

        // Corrections are not undoable edits.
        EXPECT_FALSE (undo.canUndo());
    }
}

} // namespace orbo::step_sequencer

namespace orbo::step_sequencer
{
// A condition text beyond the parse bounds reads as a new Condition; binding the step writes that
// condition's text in its place (outside the undo history), so that saving does not carry the
// megabytes on. A text within the bounds stays as written, however it is laid out.
TEST (SequenceModel, AConditionTooLargeToParseGivesWayToTheTextItReadsAs)
{
    // The text the editor writes for the default condition.
    const auto editorText = Step::defaultCondition().toJson();
    // Valid JSON laid out differently from editorText, which must survive unchanged.
    const auto handMade = juce::String ("{\"condition\":{\"condition.kind\":2}}");
    // The first three texts exceed the depth bound or the byte bound; the last is padded valid
    // JSON. The final three are within the bounds and stay as written, even the unparsable one.
    const struct { juce::String stored; juce::String expected; } cases[] = {
        { juce::String::repeatedString ("{\"a\":", 100000), Condition().toJson() },
        { juce::String::repeatedString ("[", Condition::maximumJsonDepth + 1), Condition().toJson() },
        { editorText + juce::String::repeatedString (" ", Condition::maximumJsonBytes), Condition().toJson() },
        { editorText, editorText },
        { handMade, handMade },
        { "not JSON", "not JSON" },
    };

    for (const auto& c : cases)
    {
        // Only the first 60 characters, since the stored texts can be megabytes long.
        SCOPED_TRACE (c.stored.substring (0, 60).toStdString());

        juce::ValueTree tree (ids::STEP);
        tree.setProperty (ids::condition, c.stored, nullptr);
        juce::UndoManager undo;
        // The Step binds the tree itself, with no sequence around it.
        const Step step (tree, &undo);

        EXPECT_EQ (tree[ids::condition].toString(), c.expected);
        // The model reads the same condition that fromJson reads from the stored text, whether or
        // not that text was rewritten.
        EXPECT_EQ (step.condition.get(), Condition::fromJson (c.stored));
        EXPECT_FALSE (undo.canUndo());
    }
}
} // namespace orbo::step_sequencer
