#pragma once

#include "step_sequencer/ChildIndexCache.h"
#include "step_sequencer/TrackList.h"

namespace orbo::step_sequencer
{

/** One pattern of the sequence: its tempo and its tracks, completed to the layout's number of
    tracks with empty ones (outside the undo history). */
class Pattern
{
public:
    Pattern (const juce::ValueTree& tree, PatternSpec spec, juce::UndoManager* undo);

    /** The pattern's index among the sequence's children. */
    int getIndex() const { return index.get(); }

    juce::ValueTree state;
    juce::UndoManager* undoManager;
    const PatternSpec spec;

    juce::CachedValue<float> bpm;
    TrackList tracks;

private:
    ChildIndexCache index;
};

/** A new `PATTERN` at 120 beats per minute with the four default tracks. */
juce::ValueTree makeDefaultPatternTree();

/** A new `TRACK` for one row of the default table: name, channel 10, the row's note and its four
    controller lanes. */
juce::ValueTree makeDefaultTrackTree (const juce::String& name, int row);

/** The controller numbers of the default lanes of the track at `row` (0..3); empty beyond. */
std::vector<int> defaultControllerNumbers (int row);

} // namespace orbo::step_sequencer
