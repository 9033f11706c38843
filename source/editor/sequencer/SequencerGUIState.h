#pragma once

#include "core/Signal.h"
#include "editor/sequencer/TrackLane.h"

#include <juce_data_structures/juce_data_structures.h>

#include <memory>

namespace orbo::step_sequencer
{
    class Track;
}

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

        /** Selects a track by its position in its pattern. Writes the index and emits
            `selectedTrackIndexChanged` only when the index changes; an expired or empty reference
            does nothing. */
        void selectTrack (std::weak_ptr<step_sequencer::Track> track);

        /** The selected track of the active pattern, or empty when the stored index names no track
            (a restored state may hold any number). Every caller must accept an empty result. */
        std::shared_ptr<step_sequencer::Track> getActivePatternTrack() const;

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
