// What an edit of the sequence costs the message thread, as the editor makes it through the model
// objects: a step switched on or off, a pattern pasted over another (one change per property and
// child) and the undo of that paste, in a state whose sequence holds 4 or 512 full patterns (those
// beyond the fourth are kept, unused, as a loaded state keeps them). The copy of the model that
// host threads read is kept up to date inside each of these edits. Nothing in the editor moves or
// sorts patterns, but the model allows it: the last pattern moved to the front, and the patterns
// sorted into the reverse of their order (JUCE moves every pattern but one), with 4 and with
// 1,110 patterns (the most the loader takes). A pattern moved to the front of 1,110 enters the
// four in use, so the sequence model builds its objects; moved to the front of those beyond the
// four (place 4), it changes nothing but the tree and its copy.
//   ninja -C build vintor-bench && build/bench/vintor-bench --benchmark_filter=ModelEdit

#include "MessageLoop.h"
#include "StateBlocks.h"
#include "core/VintorPluginProcessor.h"
#include "editor/sequencer/SequencerPatternSelector.h"

#include <benchmark/benchmark.h>

#include <map>

namespace
{
    /** A state of `numPatterns` patterns, each with every step of every track on, with a note, a
        gate, a velocity and a roll: the default state's first pattern so filled, copied. */
    juce::String makeStateOfFullPatterns (int numPatterns)
    {
        static std::map<int, juce::String> made;

        if (const auto found = made.find (numPatterns); found != made.end())
            return found->second;

        VintorPluginProcessor processor;
        orbo::test::runPendingMessages();
        auto state = processor.getDependencies().stateManager.createStateXml();
        auto* sequence = state->getChildByName ("SEQUENCE");
        auto* first = sequence->getChildByName ("PATTERN");

        for (auto* track : first->getChildWithTagNameIterator ("TRACK"))
            for (auto* step : track->getChildWithTagNameIterator ("STEP"))
            {
                step->setAttribute ("isEnabled", 1);
                step->setAttribute ("midiNoteNumber", 38);
                step->setAttribute ("gateLength", 0.5);
                step->setAttribute ("velocity", 0.75);
                step->setAttribute ("rollDurationPPQ", 0.25);
                step->setAttribute ("rollStrokeLength", "1/32");
            }

        const juce::XmlElement full (*first);
        sequence->deleteAllChildElementsWithTagName ("PATTERN");

        for (int i = 0; i < numPatterns; ++i)
            sequence->addChildElement (new juce::XmlElement (full));

        return made[numPatterns] = state->toString (juce::XmlElement::TextFormat().singleLine());
    }

    /** Drops the line that a loaded sequence with unused patterns writes. */
    struct QuietLogger : juce::Logger
    {
        void logMessage (const juce::String&) override {}
    };

    /** An instance holding the state of `numPatterns` full patterns, its model rebuilt. */
    struct LoadedInstance
    {
        explicit LoadedInstance (int numPatterns)
        {
            juce::Logger::setCurrentLogger (&quiet);
            orbo::test::runPendingMessages();
            const auto block = orbo::test::stateBlockOf (makeStateOfFullPatterns (numPatterns));
            megabytes = (double) block.getSize() / (1024.0 * 1024.0);
            processor.setStateInformation (block.getData(), (int) block.getSize());
            orbo::test::runPendingMessages();
        }

        bool holds (benchmark::State& benchState, int numPatterns)
        {
            benchState.counters["megabytes"] = megabytes;

            if (getSequence().state.getNumChildren() == numPatterns)
                return true;

            benchState.SkipWithError ("the state was not loaded");
            return false;
        }

        orbo::step_sequencer::Sequence& getSequence() { return processor.getDependencies().sequencerState.getSequence(); }
        juce::UndoManager& getUndoManager() { return processor.getDependencies().undoManager; }

        ~LoadedInstance() { juce::Logger::setCurrentLogger (nullptr); }

        QuietLogger quiet;
        juce::ScopedJuceInitialiser_GUI juce;
        VintorPluginProcessor processor;
        double megabytes = 0.0;
    };

    /** A click on a step of pattern A, as the step's component makes it. */
    void stepEdit (benchmark::State& benchState)
    {
        const auto numPatterns = (int) benchState.range (0);
        LoadedInstance instance (numPatterns);

        if (! instance.holds (benchState, numPatterns))
            return;

        auto& step = *instance.getSequence().patterns.getObjects()[0]->tracks.getObjects()[0]->steps.getObjects()[5];

        for (auto _ : benchState)
        {
            instance.getUndoManager().beginNewTransaction();
            step.isEnabled = ! step.isEnabled.get();

            benchState.PauseTiming();
            orbo::test::runPendingMessages();
            benchState.ResumeTiming();
        }
    }

    /** Pattern A copied and pasted over pattern B from B's menu; with `thenUndo`, the paste is
        undone and only the undo is measured. */
    void pasteOrUndo (benchmark::State& benchState, bool thenUndo)
    {
        const auto numPatterns = (int) benchState.range (0);
        LoadedInstance instance (numPatterns);

        if (! instance.holds (benchState, numPatterns))
            return;

        auto& dependencies = instance.processor.getDependencies();
        orbo::vintor::detail::PatternSelectorButton buttonA ("A", 0, dependencies.sequencerState, dependencies.clipboard);
        orbo::vintor::detail::PatternSelectorButton buttonB ("B", 1, dependencies.sequencerState, dependencies.clipboard);
        auto& sequence = instance.getSequence();
        buttonA.copyPattern (sequence);

        // Pattern B differs from A, so that each paste changes it.
        sequence.patterns.getObjects()[1]->tracks.getObjects()[0]->steps.getObjects()[0]->isEnabled = false;

        for (auto _ : benchState)
        {
            if (thenUndo)
            {
                benchState.PauseTiming();
                buttonB.pastePattern (sequence);
                orbo::test::runPendingMessages();
                benchState.ResumeTiming();
                instance.getUndoManager().undo();
            }
            else
            {
                buttonB.pastePattern (sequence);
            }

            benchState.PauseTiming();
            orbo::test::runPendingMessages();

            if (! thenUndo)
                instance.getUndoManager().undo();

            orbo::test::runPendingMessages();
            benchState.ResumeTiming();
        }
    }

    /** The last pattern moved to the place given, as one undoable edit. */
    void patternMove (benchmark::State& benchState)
    {
        const auto numPatterns = (int) benchState.range (0);
        const auto place = (int) benchState.range (1);
        LoadedInstance instance (numPatterns);

        if (! instance.holds (benchState, numPatterns))
            return;

        auto sequence = instance.getSequence().state;

        for (auto _ : benchState)
        {
            instance.getUndoManager().beginNewTransaction();
            sequence.moveChild (numPatterns - 1, place, &instance.getUndoManager());

            benchState.PauseTiming();
            orbo::test::runPendingMessages();
            benchState.ResumeTiming();
        }
    }

    /** Orders patterns by their number, up or down. */
    struct ByNumber
    {
        static inline const juce::Identifier number { "benchNumber" };

        int compareElements (const juce::ValueTree& first, const juce::ValueTree& second) const
        {
            const auto difference = (int) first[number] - (int) second[number];
            return descending ? -difference : difference;
        }

        bool descending = false;
    };

    /** The patterns sorted, as one undoable edit, into the reverse of their order. */
    void patternSort (benchmark::State& benchState)
    {
        const auto numPatterns = (int) benchState.range (0);
        LoadedInstance instance (numPatterns);

        if (! instance.holds (benchState, numPatterns))
            return;

        auto sequence = instance.getSequence().state;

        for (int i = 0; i < numPatterns; ++i)
            sequence.getChild (i).setProperty (ByNumber::number, i, nullptr);

        orbo::test::runPendingMessages();
        ByNumber order;

        for (auto _ : benchState)
        {
            order.descending = ! order.descending;
            instance.getUndoManager().beginNewTransaction();
            sequence.sort (order, &instance.getUndoManager(), true);

            benchState.PauseTiming();
            orbo::test::runPendingMessages();
            benchState.ResumeTiming();
        }
    }
}

BENCHMARK (stepEdit)->Name ("ModelEdit/step edit")->Arg (4)->Arg (512)->Unit (benchmark::kMicrosecond);
BENCHMARK_CAPTURE (pasteOrUndo, paste, false)->Name ("ModelEdit/paste")->Arg (4)->Arg (512)->Unit (benchmark::kMicrosecond);
BENCHMARK_CAPTURE (pasteOrUndo, undo, true)->Name ("ModelEdit/undo of a paste")->Arg (4)->Arg (512)->Unit (benchmark::kMicrosecond);
BENCHMARK (patternMove)->Name ("ModelEdit/pattern move")->ArgNames ({ "patterns", "to" })->Args ({ 4, 0 })->Args ({ 1110, 0 })
    ->Args ({ 1110, 4 })->Unit (benchmark::kMicrosecond);
BENCHMARK (patternSort)->Name ("ModelEdit/pattern sort")->Arg (4)->Arg (1110)->Unit (benchmark::kMicrosecond);
