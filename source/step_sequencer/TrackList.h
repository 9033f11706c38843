#pragma once

#include "step_sequencer/ModelObjectList.h"
#include "step_sequencer/Track.h"

namespace orbo::step_sequencer
{

/** The `TRACK` children of a pattern that can be played: the first `numTracks`. */
class TrackList : public ModelObjectList<Track, PatternSpec, juce::UndoManager*>
{
public:
    TrackList (const juce::ValueTree& patternTree, PatternSpec patternSpec, juce::UndoManager* undo)
        : ModelObjectList (patternTree, vintor::ids::TRACK, (std::size_t) patternSpec.numTracks, patternSpec, undo),
          spec (patternSpec) {}

    const PatternSpec spec;
};

} // namespace orbo::step_sequencer
