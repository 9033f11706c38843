#include "editor/sequencer/SequencerGUIState.h"
#include "core/Identifiers.h"

namespace orbo::vintor
{
    SequencerGUIState::SequencerGUIState (SequencerState& sequencer)
        : sequencerState (sequencer),
          state (ids::SEQUENCER_GUI_STATE)
    {
        refreshCachedValues();
    }

    void SequencerGUIState::refreshCachedValues()
    {
        selectedTrackIndex.referTo (state, ids::selectedTrackIndex, nullptr, 0);
        selectedTrackLane.referTo (state, ids::selectedTrackLane, nullptr, TrackLane::stepGrid);
        selectedTrackParameter.referTo (state, ids::selectedTrackParameter, nullptr, TrackParameter::none);
    }

    void SequencerGUIState::selectTrackLane (TrackLane lane)
    {
        // The cached value writes the property when the lane differs or is not stored yet.
        selectedTrackLane = lane;

        selectedTrackLaneChanged.emit (lane);
    }
}
