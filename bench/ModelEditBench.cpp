// What an edit of the sequence costs the message thread, as the editor makes it through the model
// objects: a step switched on or off, a pattern pasted over another (one change per property and
// child) and the undo of that paste, in a state whose sequence holds 4 or 512 full patterns (those
// beyond the fourth are kept, unused, as a loaded state keeps them). The copy of the model that
// host threads read is kept up to date inside each of these edits.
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
}

BENCHMARK (stepEdit)->Name ("ModelEdit/step edit")->Arg (4)->Arg (512)->Unit (benchmark::kMicrosecond);
BENCHMARK_CAPTURE (pasteOrUndo, paste, false)->Name ("ModelEdit/paste")->Arg (4)->Arg (512)->Unit (benchmark::kMicrosecond);
BENCHMARK_CAPTURE (pasteOrUndo, undo, true)->Name ("ModelEdit/undo of a paste")->Arg (4)->Arg (512)->Unit (benchmark::kMicrosecond);
