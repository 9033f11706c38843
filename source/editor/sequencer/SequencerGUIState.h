#pragma once

#include "core/Signal.h"
#include "editor/sequencer/TrackLane.h"

#include <juce_data_structures/juce_data_structures.h>

namespace orbo::vintor
{
    class SequencerState;

    /** Which track and which lane the sequencer editor shows. It lives with the plug-in instance,
        not with the editor, so the choice survives closing the window, and its tree is saved and
        restored with the state. Selection changes bypass the undo manager. Message thread only. */
    class SequencerGUIState
    {
    public:
        explicit SequencerGUIState (SequencerState& sequencerState);

        /** Rebinds the three cached values to the current `state` tree and re-reads them; emits
            nothing. Called after the state manager replaced the tree. */
        void refreshCachedValues();

        /** Selects a lane. The property is written when the lane differs or is not stored yet;
            `selectedTrackLaneChanged` is emitted every time. */
        void selectTrackLane (TrackLane lane);

        juce::CachedValue<int> selectedTrackIndex;
        juce::CachedValue<TrackLane> selectedTrackLane;
        juce::CachedValue<TrackParameter> selectedTrackParameter;
        SequencerState& sequencerState;
        juce::ValueTree state;
        Signal<int> selectedTrackIndexChanged;
        Signal<TrackLane> selectedTrackLaneChanged;
    };
}
