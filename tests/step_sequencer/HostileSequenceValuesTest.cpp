// Every number a file can give the sequence, at the ends of every integer type and beyond the
// doubles, loaded into the model, compiled and played for a few bars. In the ASan+UBSan build any
// overflowing conversion or sum on the way aborts the test; everywhere, the model must read each
// value within the range the sequencer works in.

#include "TrackFixtures.h"

#include "step_sequencer/PatternCompiler.h"
#include "step_sequencer/ValueLimits.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace orbo::step_sequencer::test
{
namespace
{
    namespace ids = orbo::vintor::ids;
    namespace limits = orbo::step_sequencer::value_limits;

    /** As a file gives them: the int and int64 limits, around zero, one past the int range (which
        JUCE's reader wraps around), and the reals no file of the plug-in holds. */
    const char* const hostileTexts[] = {
        "-2147483648", "2147483647", "-9223372036854775808", "9223372036854775807", "-1", "0",
        "2147483648", "4294967296", "-99999999999999999999", "nan", "inf", "-inf", "1e309", "-1e309",
    };

    /** What the pattern below gets: every step of the first track plays, each with a value on the
        first lane, so that every value reaches the compilation and the player. */
    juce::ValueTree makePlayingPattern()
    {
        auto pattern = makeDefaultPatternTree();
        auto track = pattern.getChild (0);
        const auto laneId = track.getChildWithName (ids::CC)[ids::controllerId];

        for (int s = 0; s < 16; ++s)
        {
            juce::ValueTree value (ids::CCVALUE);
            value.setProperty (ids::controllerId, laneId, nullptr);
            value.setProperty (ids::controllerValue, 0.5, nullptr);

            juce::ValueTree step (ids::STEP);
            step.setProperty (ids::isEnabled, true, nullptr);
            step.appendChild (value, nullptr);
            track.appendChild (step, nullptr);
        }

        return pattern;
    }

    /** The trees of the pattern that the loaded values go into: the pattern, its first track, that
        track's first lane, its first step and that step's lane value. */
    juce::ValueTree treeOfType (const juce::ValueTree& pattern, const juce::Identifier& type)
    {
        if (type == ids::PATTERN)
            return pattern;

        const auto track = pattern.getChild (0);

        if (type == ids::TRACK || type == ids::CC)
            return type == ids::TRACK ? track : track.getChildWithName (ids::CC);

        const auto step = track.getChildWithName (ids::STEP);
        return type == ids::STEP ? step : step.getChildWithName (ids::CCVALUE);
    }

    const Track& firstTrackOf (const Pattern& p) { return *p.tracks.getObjects()[0]; }
    const Step& firstStepOf (const Pattern& p) { return *firstTrackOf (p).steps.getObjects()[0]; }

    /** Compiles the pattern and plays its first track for four bars at 120 beats per minute;
        returns the number of note-ons. */
    std::size_t compileAndPlay (const Pattern& pattern)
    {
        auto record = std::make_unique<vintor::CompiledPattern>();
        compile (pattern, *record);

        TrackPlayer player (0);
        const auto messages = render (player, record->tracks[0], Transport {}, 48000 * 8, fixedBlocks (1024));
        return (std::size_t) std::count_if (messages.begin(), messages.end(), [] (const TimedMessage& m) { return m.bytes.front() == '9'; });
    }

    struct Field
    {
        const juce::Identifier& type;
        const juce::Identifier& property;
        limits::Range range;
        std::function<double (const Pattern&)> read;
    };
}

TEST (HostileSequenceValues, EveryNumberOfAPatternLoadsWithinItsRangeAndPlays)
{
    constexpr limits::Range flagRange { 0.0, 1.0 };
    const Field fields[] = {
        { ids::PATTERN, ids::bpm, limits::tempo, [] (const Pattern& p) { return (double) p.bpm.get(); } },
        { ids::TRACK, ids::midiChannel, limits::midiChannel, [] (const Pattern& p) { return (double) firstTrackOf (p).midiChannel.get(); } },
        { ids::TRACK, ids::isMuted, flagRange, [] (const Pattern& p) { return (double) firstTrackOf (p).isMuted.get(); } },
        { ids::TRACK, ids::midiNoteNumber, limits::trackNoteNumber, [] (const Pattern& p) { return (double) firstTrackOf (p).midiNoteNumber.get(); } },
        { ids::TRACK, ids::gateLength, limits::trackGateLength, [] (const Pattern& p) { return firstTrackOf (p).gateLength.get(); } },
        { ids::TRACK, ids::stepLengthPPQ, limits::stepLength, [] (const Pattern& p) { return firstTrackOf (p).stepLengthPPQ.get(); } },
        { ids::TRACK, ids::lastStep, { -1.0, 15.0 }, [] (const Pattern& p) { return (double) firstTrackOf (p).lastStep.get(); } },
        { ids::TRACK, ids::stepNudge, limits::stepNudge, [] (const Pattern& p) { return (double) firstTrackOf (p).stepNudge.get(); } },
        { ids::TRACK, ids::playbackDirection, limits::playbackDirection, [] (const Pattern& p) { return (double) firstTrackOf (p).playbackDirection.get(); } },
        { ids::TRACK, ids::swing, limits::swing, [] (const Pattern& p) { return firstTrackOf (p).swing.get(); } },
        { ids::CC, ids::controllerNumber, limits::controllerNumber, [] (const Pattern& p) { return (double) firstTrackOf (p).ccs.getObjects()[0]->controllerNumber.get(); } },
        { ids::STEP, ids::isEnabled, flagRange, [] (const Pattern& p) { return (double) firstStepOf (p).isEnabled.get(); } },
        { ids::STEP, ids::midiNoteNumber, limits::stepNoteNumber, [] (const Pattern& p) { return (double) firstStepOf (p).midiNoteNumber.get(); } },
        { ids::STEP, ids::gateLength, limits::stepGateLength, [] (const Pattern& p) { return firstStepOf (p).gateLength.get(); } },
        { ids::STEP, ids::velocity, limits::velocity, [] (const Pattern& p) { return (double) firstStepOf (p).velocity.get(); } },
        { ids::STEP, ids::rollDurationPPQ, limits::rollDuration, [] (const Pattern& p) { return firstStepOf (p).rollDurationPPQ.get(); } },
        { ids::STEP, ids::rollStrokeLength, { 0.0, 13.0 }, [] (const Pattern& p) { return (double) firstStepOf (p).rollStrokeLength.get().index; } },
        { ids::STEP, ids::rollVelocityRamp, limits::rollVelocityRamp, [] (const Pattern& p) { return (double) firstStepOf (p).rollVelocityRamp.get(); } },
        { ids::CCVALUE, ids::controllerValue, limits::controllerValue, [] (const Pattern& p) { return (double) firstStepOf (p).ccValues.getObjects()[0]->controllerValue.get(); } },
    };

    // As written, every step plays on each of the four passes.
    ASSERT_EQ (compileAndPlay (Pattern (makePlayingPattern(), PatternSpec {}, nullptr)), 16u * 4u);

    for (const auto& field : fields)
    {
        for (const auto* text : hostileTexts)
        {
            SCOPED_TRACE (field.type.toString() + " " + field.property.toString() + "=\"" + text + "\"");

            auto tree = makePlayingPattern();
            treeOfType (tree, field.type).setProperty (field.property, text, nullptr);
            const Pattern pattern (tree, PatternSpec {}, nullptr);

            EXPECT_TRUE (field.range.contains (field.read (pattern))) << field.read (pattern);
            compileAndPlay (pattern);
        }
    }
}

// The ints of a condition come from its JSON text: any 32-bit number, to be counted in passes
// without overflowing. A number beyond 32 bits, or no number, stops the reading there.
TEST (HostileSequenceValues, ConditionsAtTheIntLimitsPlay)
{
    const juce::String numbers[] = { "-2147483648", "2147483647", "-9223372036854775808", "9223372036854775807",
                                     "-1", "0", "1", "2", "NaN", "Infinity", "-Infinity", "1e309" };

    const auto json = [] (const juce::String& kind, const juce::String& probability, const juce::String& when, const juce::String& of)
    {
        return "{\"condition\": {\"condition.kind\": " + kind + ", \"condition.probability\": " + probability
             + ", \"condition.each\": {\"each.when\": " + when + ", \"each.of\": " + of + "}}}";
    };

    const auto play = [] (const juce::String& condition)
    {
        auto tree = makePlayingPattern();

        // Passes of one quarter note: sixteen of them in four bars.
        tree.getChild (0).setProperty (ids::stepLengthPPQ, 0.0625, nullptr);

        for (auto step : tree.getChild (0))
            if (step.hasType (ids::STEP))
                step.setProperty (ids::condition, condition, nullptr);

        const Pattern pattern (tree, PatternSpec {}, nullptr);
        const auto probability = firstStepOf (pattern).condition.get().probability;
        EXPECT_TRUE (probability >= 0.0f && probability <= 1.0f) << probability;
        return compileAndPlay (pattern);
    };

    // "1:2": every step on every other pass.
    ASSERT_EQ (play (json ("4", "1.0", "1", "2")), 16u * 8u);

    juce::StringArray conditions;

    for (const auto& number : numbers)
    {
        conditions.add (json (number, "1.0", "1", "2"));
        conditions.add (json ("1", number, "1", "2"));

        for (const auto& of : numbers)
            conditions.add (json ("4", "1.0", number, of));
    }

    for (const auto& text : conditions)
    {
        SCOPED_TRACE (text);

        // A step plays at most once a pass.
        EXPECT_LE (play (text), 16u * 16u);
    }
}

} // namespace orbo::step_sequencer::test
