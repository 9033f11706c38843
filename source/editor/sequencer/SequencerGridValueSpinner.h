#pragma once

#include "step_sequencer/Track.h"
#include "ui/ValueSpinner.h"

namespace orbo::vintor
{
    class SequencerGUIState;

    /** A value spinner in a cell of the sequencer grid: no buttons and no typing; dragged, wheeled
        or reset to its double-click value, each of which begins one undo transaction. Pressing it
        selects its track; its outline shows the track colour while the track is selected and
        dims while the track is muted. */
    class SequencerGridValueSpinner : public ui::ValueSpinner
    {
    public:
        SequencerGridValueSpinner (std::shared_ptr<step_sequencer::Track> track, SequencerGUIState& guiState, juce::UndoManager& undoManager);
        ~SequencerGridValueSpinner() override;

        void mouseDown (const juce::MouseEvent&) override;
        void paint (juce::Graphics&) override;

        const std::shared_ptr<step_sequencer::Track> track;

        /** Shows a number property of a tree and writes the user's changes back through the undo
            manager (only when they differ from the stored value, or it is absent). Showing never
            writes: a stored value outside the range, or off the grid, stays as it is until the
            user changes it. */
        void followProperty (juce::ValueTree tree, const juce::Identifier& property, double defaultValue);

        /** Shows the followed property's current value again, without writing. */
        void refreshFromProperty();

    protected:
        SequencerGUIState& guiState;
        juce::UndoManager& undoManager;

    private:
        Connection selectionConnection;
        Connection trackConnection;
        juce::ValueTree followedTree;
        juce::Identifier followedProperty;
        double followedDefault = 0.0;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SequencerGridValueSpinner)
    };

    /** The track's swing, -100% to 100%. */
    class SequencerTrackSwingValueSpinner : public SequencerGridValueSpinner
    {
    public:
        SequencerTrackSwingValueSpinner (std::shared_ptr<step_sequencer::Track> track, SequencerGUIState& guiState, juce::UndoManager& undoManager);
        ~SequencerTrackSwingValueSpinner() override;

    private:
        Connection refreshConnection;
    };

    /** The track's step nudge, -16 to 16 steps. */
    class SequencerTrackNudgeValueSpinner : public SequencerGridValueSpinner
    {
    public:
        SequencerTrackNudgeValueSpinner (std::shared_ptr<step_sequencer::Track> track, SequencerGUIState& guiState, juce::UndoManager& undoManager);
        ~SequencerTrackNudgeValueSpinner() override;

    private:
        Connection refreshConnection;
    };
}
