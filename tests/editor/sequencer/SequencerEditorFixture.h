#pragma once

#include "MessageLoop.h"
#include "core/Identifiers.h"
#include "core/VintorPluginProcessor.h"

#include <gtest/gtest.h>

namespace ids = orbo::vintor::ids;

namespace orbo::test
{
    /** A whole plug-in instance for the sequencer editor's views: the real sequence, selection,
        undo manager and parameters, plus shortcuts to the model of the active pattern. */
    struct SequencerEditorFixture : ::testing::Test
    {
        SequencerEditorFixture()
        {
            // The instance starts on the factory preset; the views are tested on empty patterns.
            for (int i = 0; i < sequencerState().getSequenceTree().getNumChildren(); ++i)
                sequencerState().getSequenceTree().getChild (i).copyPropertiesAndChildrenFrom (step_sequencer::makeDefaultPatternTree(), nullptr);

            runPendingMessages();
            undoManager().clearUndoHistory();
        }

        vintor::DependencyManager& dependencies() { return processor.getDependencies(); }
        vintor::SequencerState& sequencerState() { return dependencies().sequencerState; }
        vintor::SequencerGUIState& guiState() { return dependencies().sequencerGUIState; }
        juce::UndoManager& undoManager() { return dependencies().undoManager; }
        step_sequencer::Sequence& sequence() { return sequencerState().getSequence(); }

        std::shared_ptr<step_sequencer::Track> track (int index)
        {
            return sequence().getActivePattern()->tracks.getObjects()[(std::size_t) index];
        }

        std::shared_ptr<step_sequencer::Step> step (int trackIndex, int stepIndex)
        {
            return track (trackIndex)->steps.getObjects()[(std::size_t) stepIndex];
        }

        juce::String sequenceXml() { return sequencerState().getSequenceTree().toXmlString(); }
        juce::String guiStateXml() { return guiState().state.toXmlString(); }

        /** Undoes once and checks that the sequence reads as `before` again. */
        void expectOneUndoRestores (const juce::String& before)
        {
            ASSERT_TRUE (undoManager().canUndo());
            undoManager().undo();
            EXPECT_EQ (sequenceXml(), before);
        }

        VintorPluginProcessor processor;
    };
}
