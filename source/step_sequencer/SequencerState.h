#pragma once

#include "core/Signal.h"

#include <juce_data_structures/juce_data_structures.h>

#include <memory>

namespace orbo::step_sequencer
{
    class Pattern;
}

namespace orbo::vintor
{
    /** The sequencer's shared state: the `SEQUENCE` tree with its four patterns, and the signals
        that tell the sequencer processor and the editor that the sequence was replaced or a pattern
        compiled.

        Stand-in of the sequencer engine: it keeps the tree but builds no sequence model and
        compiles nothing. */
    class SequencerState
    {
    public:
        static constexpr int numPatterns = 4;

        explicit SequencerState (juce::UndoManager& undoManager);

        /** Takes a restored `SEQUENCE` tree (another type, or the current tree, changes nothing)
            and emits `stateReplaced` from the message thread once the sequence is rebuilt. */
        void replaceState (const juce::ValueTree& newSequence);

        juce::UndoManager* undoManager;
        juce::ValueTree sequenceTree;
        Signal<> stateReplaced;
        Signal<std::shared_ptr<step_sequencer::Pattern>> patternCompiled;

    private:
        static void ensurePatternCount (juce::ValueTree& sequence);

        JUCE_DECLARE_WEAK_REFERENCEABLE (SequencerState)
    };
}
