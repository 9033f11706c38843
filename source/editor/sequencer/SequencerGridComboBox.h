#pragma once

#include "step_sequencer/Track.h"
#include "ui/ComboBox.h"

namespace orbo::vintor
{
    class SequencerGUIState;

    /** A chooser in a cell of the sequencer grid, in the track colour on a square box. Pressing it
        selects its track before the menu opens; its outline shows the track colour while the
        track is selected and dims while the track is muted. */
    class SequencerGridComboBox : public ui::ComboBox
    {
    public:
        SequencerGridComboBox (std::shared_ptr<step_sequencer::Track> track, SequencerGUIState& guiState);
        ~SequencerGridComboBox() override;

        void mouseDown (const juce::MouseEvent&) override;
        void paint (juce::Graphics&) override;

        /** Sets the tooltip of the box and of its text. */
        void setBoxTooltip (const juce::String& tooltip);

        const std::shared_ptr<step_sequencer::Track> track;

    protected:
        SequencerGUIState& guiState;

    private:
        Connection trackConnection;
        Connection selectionConnection;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SequencerGridComboBox)
    };

    /** The track's playback direction: "FWD", "BKWD" or "PING". */
    class SequencerTrackDirectionComboBox : public SequencerGridComboBox
    {
    public:
        SequencerTrackDirectionComboBox (std::shared_ptr<step_sequencer::Track> track, SequencerGUIState& guiState, juce::UndoManager& undoManager);
        ~SequencerTrackDirectionComboBox() override;

    private:
        void refresh();

        juce::UndoManager& undoManager;
        Connection refreshConnection;
    };

    /** The track's step length, as a note value from "1/2" to "1/32 T". */
    class SequencerTrackStepLengthComboBox : public SequencerGridComboBox
    {
    public:
        struct StepLengthItem
        {
            juce::String text;
            double lengthInQuarterNotes;
        };

        static StepLengthItem makeStepLengthItem (const juce::String& text);

        SequencerTrackStepLengthComboBox (std::shared_ptr<step_sequencer::Track> track, SequencerGUIState& guiState, juce::UndoManager& undoManager);
        ~SequencerTrackStepLengthComboBox() override;

    private:
        void refresh();

        juce::UndoManager& undoManager;
        std::vector<StepLengthItem> stepLengths;
        Connection refreshConnection;
    };
}
