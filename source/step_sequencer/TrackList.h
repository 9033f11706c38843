#pragma once

#include "step_sequencer/ModelObjectList.h"
#include "step_sequencer/Track.h"

namespace orbo::step_sequencer
{

/** The `TRACK` children of a pattern. */
class TrackList : public ModelObjectList<Track, PatternSpec, juce::UndoManager*>
{
public:
    TrackList (const juce::ValueTree& patternTree, PatternSpec patternSpec, juce::UndoManager* undo)
        : ModelObjectList (patternTree, vintor::ids::TRACK, patternSpec, undo), spec (patternSpec) {}

    const PatternSpec spec;
};

} // namespace orbo::step_sequencer
