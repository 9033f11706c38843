#pragma once

#include "editor/sequencer/SequencerControlsPanel.h"
#include "editor/sequencer/SequencerLabelsPanel.h"
#include "editor/sequencer/SequencerMuteButtons.h"
#include "editor/sequencer/SequencerTrackLanesPanel.h"
#include "editor/sequencer/SequencerTrackParameters.h"
#include "editor/sequencer/SequencerTrackSelector.h"
#include "editor/sequencer/SequencerTrackSteps.h"

#include <array>

namespace orbo::vintor
{
    class Parameters;

    /** The editor of the pattern that was active when it was built: per track a step row, a lanes
        panel and a row of track controls, and for all tracks the selector and mute columns, the
        labels and the controls panel. In the step grid all four rows show; in a lane view the
        selected track's row moves to the top and its lanes fill the rows below. */
    class SequencerPatternPanel : public ui::theme_system::ThemeHoldingComponent
    {
    public:
        SequencerPatternPanel (juce::AudioProcessorValueTreeState& parameterState,
                               const Parameters& parameters,
                               step_sequencer::Sequence& sequence,
                               std::array<step_sequencer::TrackPlayHeadState, 4>& playHeadStates,
                               SequencerGUIState& guiState,
                               juce::UndoManager& undoManager);
        ~SequencerPatternPanel() override;

        void resized() override;

        SequencerLabelsPanel labelsPanel;
        std::vector<std::unique_ptr<SequencerTrackSteps>> trackSteps;
        std::vector<std::unique_ptr<SequencerTrackLanesPanel>> trackLanes;
        std::vector<std::unique_ptr<SequencerTrackParameters>> trackParameters;

    private:
        std::array<step_sequencer::TrackPlayHeadState, 4>& playHeadStates;
        SequencerGUIState& guiState;

    public:
        SequencerTrackSelector trackSelector;
        SequencerControlsPanel controlsPanel;
        std::unique_ptr<SequencerMuteButtons> muteButtons;

    private:
        Connection selectedTrackConnection;
        Connection selectedLaneConnection;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SequencerPatternPanel)
    };
}
