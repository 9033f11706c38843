/*
 * Builds the shared cell grid for lane step editors and the behaviour every lane shares. Each lane
 * listens to the GUI state's lane selection and shows itself only while the selected lane equals
 * its own; the constructor sets no first visibility. stepForColumn maps a display column back to
 * one of the track's steps through the track's nudge.
 */
#include "editor/sequencer/SequencerTrackLaneBase.h"

#include "editor/sequencer/SequencerGUIState.h"
#include "editor/sequencer/StepColumns.h"

namespace orbo::vintor
{
    // Every alignment is stretch, so each item fills its cell and the 3 px row and column gaps are
    // the only space between items.
    juce::Grid makeStepCellGrid()
    {
        juce::Grid grid;
        grid.justifyItems = juce::Grid::JustifyItems::stretch;
        grid.alignItems = juce::Grid::AlignItems::stretch;
        grid.justifyContent = juce::Grid::JustifyContent::stretch;
        grid.alignContent = juce::Grid::AlignContent::stretch;
        grid.rowGap = juce::Grid::Px (3);
        grid.columnGap = juce::Grid::Px (3);
        return grid;
    }

    SequencerTrackLaneBase::SequencerTrackLaneBase (TrackLane lane, std::shared_ptr<step_sequencer::Track> trackToUse, SequencerGUIState& guiStateToUse)
        : track (std::move (trackToUse)),
          guiState (guiStateToUse),
          trackLane (lane)
    {
        laneConnection = guiState.selectedTrackLaneChanged.connect ([this] (TrackLane)
        {
            setVisible (trackLane == guiState.selectedTrackLane.get());
        });
    }

    SequencerTrackLaneBase::~SequencerTrackLaneBase()
    {
        // Disconnected here so that the slot, which captures this, is not left connected to a
        // destroyed lane.
        laneConnection.disconnect();
    }

    std::shared_ptr<step_sequencer::Step> SequencerTrackLaneBase::stepForColumn (int column) const
    {
        const auto& steps = track->steps.getObjects();
        const auto index = (std::size_t) step_columns::stepIndexForColumn (column, track->stepNudge.get(), (std::int64_t) track->spec.numSteps);
        // A column whose mapped index is past the end of the step list, as when the list holds
        // fewer steps than the spec's step count, yields null, so callers must check the result.
        return index < steps.size() ? steps[index] : nullptr;
    }
}
