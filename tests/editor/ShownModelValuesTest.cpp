#include "EditorFixture.h"
#include "core/Identifiers.h"
#include "editor/ShownModelValues.h"
#include "editor/sequencer/SequencerGUIState.h"
#include "editor/sequencer/SequencerModulationTrackLane.h"
#include "editor/sequencer/TrackMidiNumbers.h"
#include "ui/CoordinateCheckingContext.h"
#include "ui/Dial.h"
#include "ui/ValueSpinner.h"

#include <cmath>
#include <functional>
#include <limits>
#include <optional>

namespace shown_model_values_test
{
    // The model corrects what it loads, but a number written into its trees afterwards reaches the
    // editor as it is. Here such numbers are written straight into the trees of a live model.
    namespace
    {
        namespace ids = orbo::vintor::ids;
        namespace shown = orbo::vintor::shown;
        using orbo::vintor::TrackLane;

        constexpr double writtenNaN = std::numeric_limits<double>::quiet_NaN();
        constexpr double writtenInfinity = std::numeric_limits<double>::infinity();
        constexpr int intMax = std::numeric_limits<int>::max();
        constexpr int intMin = std::numeric_limits<int>::min();

        /** The default pattern's Kick track and its first step, as the model binds them. */
        struct DefaultModel
        {
            juce::ValueTree tree = orbo::step_sequencer::makeDefaultPatternTree();
            orbo::step_sequencer::Pattern pattern { tree, {}, nullptr };
            std::shared_ptr<orbo::step_sequencer::Track> track = pattern.tracks.getObjects()[0];
            std::shared_ptr<orbo::step_sequencer::Step> step = track->steps.getObjects()[0];
        };
    }

    TEST (ShownModelValues, NaNShowsTheDefaultAndEverythingElseTheNearestValueOfTheRange)
    {
        DefaultModel model;
        auto& step = *model.step;
        const auto m1 = orbo::vintor::trackMidiNumbersFor (0)[1];
        orbo::vintor::SequencerModulationTrackLane::setStepControllerValue (step, m1, 0.0f);
        auto laneValue = step.getCCValueTree (m1);
        ASSERT_TRUE (laneValue.isValid());

        struct Case
        {
            const char* what;
            std::function<void (double)> write;
            std::function<double()> read;
            double nanShows, lowest, highest, within;
        };

        const Case cases[] = {
            { "velocity", [&] (double v) { step.state.setProperty (ids::velocity, v, nullptr); },
              [&] { return (double) shown::velocity (step); }, (double) (100.0f / 127.0f), 0.0, 1.0, (double) 0.3f },
            { "lane value", [&] (double v) { laneValue.setProperty (ids::controllerValue, v, nullptr); },
              [&] { return (double) shown::controllerValue (step, m1); }, 0.0, -1.0, 1.0, (double) -0.25f },
            { "roll length", [&] (double v) { step.state.setProperty (ids::rollDurationPPQ, v, nullptr); },
              [&] { return shown::rollDuration (step); }, 0.0, 0.0, 64.0, 1.5 },
            { "step length", [&] (double v) { model.track->state.setProperty (ids::stepLengthPPQ, v, nullptr); },
              [&] { return shown::stepLength (*model.track); }, 0.25, 0.0625, 4.0, 0.5 },
            { "tempo", [&] (double v) { model.tree.setProperty (ids::bpm, v, nullptr); },
              [&] { return shown::tempo (model.pattern); }, 120.0, 30.0, 300.0, 97.3 },
        };

        for (const auto& c : cases)
        {
            const std::pair<double, double> writtenAndShown[] = {
                { writtenNaN, c.nanShows }, { writtenInfinity, c.highest }, { -writtenInfinity, c.lowest }, { 1.0e300, c.highest },
                { -1.0e300, c.lowest }, { c.highest + 1.0, c.highest }, { c.lowest - 1.0, c.lowest }, { c.within, c.within },
            };

            for (const auto& [written, expected] : writtenAndShown)
            {
                c.write (written);
                EXPECT_EQ (c.read(), expected) << c.what << " " << written;
            }
        }

        // The probability lives in the condition's text, whose reader already refuses NaN and clamps.
        step.state.setProperty (ids::condition, R"({"condition": {"condition.kind": 1, "condition.probability": -Infinity}})", nullptr);
        EXPECT_EQ (shown::probability (step), 0.0f);
        step.state.setProperty (ids::condition, R"({"condition": {"condition.kind": 1, "condition.probability": 0.375}})", nullptr);
        EXPECT_EQ (shown::probability (step), 0.375f);
    }

    namespace
    {
        /** Where a field lives: on every step, on every lane value of every step, on every track, or
            on the active pattern. */
        enum class Level
        {
            step,
            laneValue,
            track,
            pattern
        };

        struct Field
        {
            Level level;
            juce::Identifier property;
            std::vector<juce::var> writtenValues;
        };

        // Numbers just beyond a range draw within reach of the component: the unit test above holds
        // how they are shown.
        const std::vector<juce::var> realValues { writtenNaN, writtenInfinity, -writtenInfinity, 1.0e300, -1.0e300 };
        const std::vector<juce::var> integerValues { intMax, intMin, 1000, -1000 };

        juce::var conditionText (const char* probability, int kind = 1, int when = 1, int of = 2)
        {
            return juce::String (R"({"condition": {"condition.kind": K, "condition.probability": P, "condition.each": {"each.when": W, "each.of": O}}})")
                .replace ("K", juce::String (kind)).replace ("P", probability).replace ("W", juce::String (when)).replace ("O", juce::String (of));
        }

        const Field fields[] = {
            { Level::step, ids::velocity, realValues },
            { Level::step, ids::rollDurationPPQ, realValues },
            { Level::step, ids::rollVelocityRamp, realValues },
            { Level::step, ids::gateLength, realValues },
            { Level::step, ids::midiNoteNumber, integerValues },
            { Level::step, ids::condition, { conditionText ("NaN"), conditionText ("Infinity"), conditionText ("-Infinity"),
                                             conditionText ("1e300"), conditionText ("-5"), conditionText ("1", 4, intMax, intMin),
                                             conditionText ("1", 4, intMin, 0) } },
            { Level::laneValue, ids::controllerValue, realValues },
            { Level::track, ids::swing, realValues },
            { Level::track, ids::stepLengthPPQ, realValues },
            { Level::track, ids::gateLength, realValues },
            { Level::track, ids::stepNudge, integerValues },
            { Level::track, ids::lastStep, integerValues },
            { Level::track, ids::playbackDirection, integerValues },
            { Level::track, ids::midiChannel, { intMax, intMin, 1000, -1000 } },
            { Level::track, ids::midiNoteNumber, integerValues },
            { Level::pattern, ids::bpm, realValues },
        };

        constexpr TrackLane everyLane[] = { TrackLane::stepGrid, TrackLane::velocity, TrackLane::conditions, TrackLane::rolls,
                                            TrackLane::modulation1, TrackLane::modulation2, TrackLane::modulation3, TrackLane::modulation4 };

        /** A text a number became that no correct number gives. */
        bool isBrokenNumberText (const juce::String& text)
        {
            return text.containsIgnoreCase ("nan") || text.containsIgnoreCase ("inf") || text.length() > 24;
        }

        /** The editor over a pattern in which every step plays, rolls, has a probability and a value
            in each lane, so that every lane shows everything it can. */
        struct EditorWithBrokenModelValues : orbo::test::EditorFixture
        {
            EditorWithBrokenModelValues()
            {
                deps.parameterState.getParameter ("syncTransportWithHost")->setValueNotifyingHost (0.0f);

                for (auto& track : pattern()->tracks.getObjects())
                {
                    const auto numbers = orbo::vintor::trackMidiNumbersFor (track->getIndex());

                    for (auto& step : track->steps.getObjects())
                    {
                        step->isEnabled = true;
                        step->rollDurationPPQ = 1.0;
                        step->state.setProperty (ids::condition, conditionText ("0.5"), nullptr);

                        for (std::size_t lane = 1; lane < numbers.size(); ++lane)
                            orbo::vintor::SequencerModulationTrackLane::setStepControllerValue (*step, numbers[lane], 0.5f);
                    }
                }

                deps.sequencerGUIState.selectTrack (pattern()->tracks.getObjects()[2]);
                runPendingMessages();
            }

            std::shared_ptr<orbo::step_sequencer::Pattern> pattern() { return deps.sequencerState.getSequence().getActivePattern(); }

            /** The trees that hold a field of this level. */
            std::vector<juce::ValueTree> treesOf (Level level)
            {
                std::vector<juce::ValueTree> trees;

                if (level == Level::pattern)
                    trees.push_back (pattern()->state);

                for (auto& track : pattern()->tracks.getObjects())
                {
                    if (level == Level::track)
                        trees.push_back (track->state);

                    for (auto& step : track->steps.getObjects())
                    {
                        if (level == Level::step)
                            trees.push_back (step->state);

                        for (const auto& child : step->state)
                            if (level == Level::laneValue && child.hasType (ids::CCVALUE))
                                trees.push_back (child);
                    }
                }

                return trees;
            }

            /** The first few problems and their number, for a failure's message. */
            static juce::String summary (const juce::StringArray& problems)
            {
                juce::StringArray first (problems);
                first.removeRange (8, first.size());
                return juce::String (problems.size()) + " problems, first:\n" + first.joinIntoString ("\n");
            }

            /** What went wrong painting the editor with each lane shown: coordinates that are not
                finite or absurd, and texts that no number should give. */
            juce::StringArray paintEveryLane()
            {
                juce::StringArray problems;

                for (const auto lane : everyLane)
                {
                    deps.sequencerGUIState.selectTrackLane (lane);
                    runPendingMessages();

                    for (const auto& problem : orbo::test::coordinateProblemsPainting (*editor))
                        problems.add ("lane " + juce::String ((int) lane) + ": " + problem);

                    for (const auto& text : shownNumberTexts (*editor))
                        if (isBrokenNumberText (text))
                            problems.add ("lane " + juce::String ((int) lane) + ": the text " + text.quoted());

                    // A slider holding NaN sends it to itself on every turn of the message loop.
                    for (const auto value : sliderValues (*editor))
                        if (! std::isfinite (value))
                            problems.add ("lane " + juce::String ((int) lane) + ": a slider holds " + juce::String (value));
                }

                return problems;
            }

            /** The values of every slider inside `component` (dials, spinners, faders). */
            static std::vector<double> sliderValues (juce::Component& component)
            {
                std::vector<double> values;

                if (auto* slider = dynamic_cast<juce::Slider*> (&component))
                    values.push_back (slider->getValue());

                for (auto* child : component.getChildren())
                    for (const auto value : sliderValues (*child))
                        values.push_back (value);

                return values;
            }

            /** The value texts of every spinner and dial inside `component`. */
            static juce::StringArray shownNumberTexts (juce::Component& component)
            {
                juce::StringArray texts;

                if (auto* spinner = dynamic_cast<orbo::ui::ValueSpinner*> (&component))
                    texts.add (spinner->getValueText());

                if (auto* dial = dynamic_cast<orbo::ui::Dial*> (&component))
                    texts.add (dial->valueText.toString());

                for (auto* child : component.getChildren())
                    texts.addArray (shownNumberTexts (*child));

                return texts;
            }
        };
    }

    TEST_F (EditorWithBrokenModelValues, PaintsEveryLaneWithNaNInfinitiesAndValuesBeyondTheRangeInEachField)
    {
        const auto withCorrectValues = paintEveryLane();
        ASSERT_TRUE (withCorrectValues.isEmpty()) << summary (withCorrectValues);

        for (const auto& field : fields)
        {
            auto trees = treesOf (field.level);
            ASSERT_FALSE (trees.empty()) << field.property.toString();
            std::vector<std::optional<juce::var>> before;

            for (const auto& tree : trees)
                before.push_back (tree.hasProperty (field.property) ? std::optional (tree[field.property]) : std::nullopt);

            for (const auto& written : field.writtenValues)
            {
                for (auto tree : trees)
                    tree.setProperty (field.property, written, nullptr);

                runPendingMessages();
                const auto problems = paintEveryLane();
                EXPECT_TRUE (problems.isEmpty()) << field.property.toString() << " = " << written.toString() << ": " << summary (problems);
            }

            for (std::size_t i = 0; i < trees.size(); ++i)
            {
                if (before[i].has_value())
                    trees[i].setProperty (field.property, *before[i], nullptr);
                else
                    trees[i].removeProperty (field.property, nullptr);
            }
        }
    }

    // A host may hand a parameter a normalised value beyond 0..1; the dials, sliders and choosers
    // bound to the parameters show it within their range. (A NaN reaches the widgets as well, but
    // JUCE's parameter state stumbles over it on its own: the widgets' test hands them NaN.)
    TEST_F (EditorWithBrokenModelValues, PaintsEveryLaneWithEachParameterSetBeyondItsRange)
    {
        for (const auto normalised : { (float) writtenInfinity, (float) -writtenInfinity, 2.0f, -1.0f })
        {
            for (auto* parameter : processor.getParameters())
                if (parameter != deps.parameterState.getParameter ("syncTransportWithHost"))
                    parameter->setValueNotifyingHost (normalised);

            runPendingMessages();
            const auto problems = paintEveryLane();
            EXPECT_TRUE (problems.isEmpty()) << normalised << ": " << summary (problems);
        }
    }
}
