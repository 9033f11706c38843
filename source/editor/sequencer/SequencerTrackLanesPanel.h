#pragma once

#include "editor/sequencer/SequencerConditionsTrackLane.h"
#include "editor/sequencer/SequencerModulationTrackLane.h"
#include "editor/sequencer/SequencerRollTrackLane.h"

#include <array>

namespace orbo::vintor
{
    /** All seven lanes of one track, stacked; the selected lane shows, and the panel itself only
        while its track is the selected one and a lane (not the step grid) is chosen. */
    class SequencerTrackLanesPanel : public ui::theme_system::ThemeHoldingComponent
    {
    public:
        SequencerTrackLanesPanel (std::shared_ptr<step_sequencer::Track> track, SequencerGUIState& guiState, juce::UndoManager& undoManager);
        ~SequencerTrackLanesPanel() override;

        void resized() override;

        /** Visible while a lane (not the step grid) is shown and this panel's track is selected. */
        void updateVisibility (TrackLane lane);

        const std::shared_ptr<step_sequencer::Track> track;

    private:
        SequencerGUIState& guiState;
        juce::UndoManager& undoManager;
        const std::array<int, 5> trackMidiNumbers;

    public:
        SequencerModulationTrackLane velocityLane;
        SequencerRollTrackLane rollLane;
        SequencerConditionsTrackLane conditionsLane;
        std::array<std::unique_ptr<SequencerModulationTrackLane>, 4> modulationLanes;

    private:
        std::unique_ptr<SequencerModulationTrackLane> addModulationLane (int lane);

        Connection trackSelectionConnection;
        Connection laneSelectionConnection;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SequencerTrackLanesPanel)
    };
}
