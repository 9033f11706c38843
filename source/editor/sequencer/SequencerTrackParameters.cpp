/*
 * Builds a track's row of parameter controls in the track's theme colour and places them on the
 * same columns as the step rows.
 */
#include "editor/sequencer/SequencerTrackParameters.h"

#include "editor/LayOutStepColumns.h"
#include "editor/sequencer/InstallTrackTheme.h"
#include "editor/sequencer/SequencerGridComboBox.h"
#include "editor/sequencer/SequencerGridValueSpinner.h"

namespace orbo::vintor
{
    SequencerTrackParameters::SequencerTrackParameters (SequencerGUIState& guiState, std::shared_ptr<step_sequencer::Track> track, juce::UndoManager& undoManager)
    {
        installTrackTheme (*this, track->getIndex());

        // The push order is the order in which layOutStepColumns receives the controls: direction,
        // step length, swing, nudge.
        controls.push_back (std::make_unique<SequencerTrackDirectionComboBox> (track, guiState, undoManager));
        controls.push_back (std::make_unique<SequencerTrackStepLengthComboBox> (track, guiState, undoManager));
        controls.push_back (std::make_unique<SequencerTrackSwingValueSpinner> (track, guiState, undoManager));
        controls.push_back (std::make_unique<SequencerTrackNudgeValueSpinner> (track, guiState, undoManager));

        for (auto& control : controls)
            addAndMakeVisible (*control);
    }

    SequencerTrackParameters::~SequencerTrackParameters()
    {
        // Destroys the controls newest first, in reverse of creation.
        while (! controls.empty())
            controls.pop_back();
    }

    void SequencerTrackParameters::resized()
    {
        // Uses the same column layout function as the step rows, so each control sits over a step
        // column.
        layOutStepColumns (controls.begin(), controls.end(), getWidth(), getHeight());
    }
}
