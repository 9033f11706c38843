#include "editor/sequencer/SequencerGUIState.h"
#include "core/Identifiers.h"
#include "step_sequencer/SequencerState.h"
#include "step_sequencer/ValueLimits.h"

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
        // A restored selection may name any int (the readers accept every one), but only those
        // that JUCE's reader reads exactly: anything beyond (the lowest int, a text of more digits,
        // NaN) reads as the default.
        using namespace step_sequencer::value_limits;

        for (const auto* property : { &ids::selectedTrackIndex, &ids::selectedTrackLane, &ids::selectedTrackParameter })
            limitStoredNumber (state, *property, anyInt, Reading::integer, Beyond::removed);

        selectedTrackIndex.referTo (state, ids::selectedTrackIndex, nullptr, 0);
        selectedTrackLane.referTo (state, ids::selectedTrackLane, nullptr, TrackLane::stepGrid);
        selectedTrackParameter.referTo (state, ids::selectedTrackParameter, nullptr, TrackParameter::none);
    }

    void SequencerGUIState::selectTrack (std::weak_ptr<step_sequencer::Track> track)
    {
        const auto locked = track.lock();

        if (locked == nullptr)
            return;

        const auto index = locked->getIndex();

        if (index == selectedTrackIndex.get())
            return;

        selectedTrackIndex = index;
        selectedTrackIndexChanged.emit (index);
    }

    std::shared_ptr<step_sequencer::Track> SequencerGUIState::getActivePatternTrack() const
    {
        auto& sequence = sequencerState.getSequence();
        const auto& patterns = sequence.patterns.getObjects();
        const auto patternIndex = sequence.activePatternIndex.load();

        if (patternIndex >= patterns.size() || patterns[(std::size_t) patternIndex] == nullptr)
            return {};

        const auto& tracks = patterns[(std::size_t) patternIndex]->tracks.getObjects();
        const auto trackIndex = (std::int64_t) selectedTrackIndex.get();

        if (trackIndex < 0 || trackIndex >= (std::int64_t) tracks.size())
            return {};

        return tracks[(std::size_t) trackIndex];
    }

    void SequencerGUIState::selectTrackLane (TrackLane lane)
    {
        // The cached value writes the property when the lane differs or is not stored yet.
        selectedTrackLane = lane;

        selectedTrackLaneChanged.emit (lane);
    }
}
