#pragma once

#include "editor/sequencer/SequencerLastStepIndicatorComponent.h"
#include "editor/sequencer/SequencerStepComponent.h"
#include "editor/sequencer/TrackLane.h"
#include "step_sequencer/TrackPlayHeadState.h"

#include <list>

namespace orbo::vintor
{
    class SequencerGUIState;

    /** The sixteen steps of one track as a row of cells, in display order (the nudge rotates the
        steps through the columns), with the last-step handle over the last playing column. A
        press-and-drag paints the pressed cell's new state over the cells passed (one undo step);
        dragging the handle sets `lastStep`. A 16 ms timer marks the step at the play position.
        In a lane view only the selected track's row is visible. */
    class SequencerTrackSteps : public ui::theme_system::ThemeHoldingComponent,
                                private juce::Timer
    {
    public:
        SequencerTrackSteps (SequencerGUIState& guiState,
                             std::shared_ptr<step_sequencer::Track> track,
                             const step_sequencer::TrackPlayHeadState& playHeadState,
                             juce::UndoManager& undoManager);
        ~SequencerTrackSteps() override;

        void resized() override;

        const std::shared_ptr<step_sequencer::Track>& getTrack() const noexcept { return track; }
        const std::list<std::unique_ptr<SequencerStepComponent>>& getStepComponents() const noexcept { return stepComponents; }
        SequencerLastStepIndicatorComponent& getLastStepIndicator() noexcept { return lastStepIndicator; }

        /** Visible in the step grid, and in a lane view while its track is the selected one. */
        void updateVisibility (TrackLane lane);

        /** Marks the step at the play position as the current one (the timer's work). */
        void updateCurrentStep();

    private:
        void timerCallback() override { updateCurrentStep(); }
        void trackChanged();
        void paintDrag (bool state, const juce::MouseEvent& event);
        void handleDrag (const juce::MouseEvent& event);

        const std::shared_ptr<step_sequencer::Track> track;
        SequencerGUIState& guiState;
        const step_sequencer::TrackPlayHeadState& playHeadState;
        juce::UndoManager& undoManager;
        std::list<std::unique_ptr<SequencerStepComponent>> stepComponents;
        SequencerLastStepIndicatorComponent lastStepIndicator;
        std::vector<Connection> stepDragConnections;
        Connection handleDragConnection;
        Connection trackConnection;
        Connection trackSelectionConnection;
        Connection laneSelectionConnection;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SequencerTrackSteps)
    };
}
