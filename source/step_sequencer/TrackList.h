#pragma once

#include "step_sequencer/Track.h"

namespace orbo::step_sequencer
{

/** The `TRACK` children of a pattern. */
class TrackList : public orbo::SharedValueTreeObjectList<Track>
{
public:
    TrackList (const juce::ValueTree& patternTree, PatternSpec patternSpec, juce::UndoManager* undo)
        : SharedValueTreeObjectList (patternTree), spec (patternSpec), undoManager (undo)
    {
        rebuildObjects();
    }

    ~TrackList() override = default;

    bool isSuitableType (const juce::ValueTree& child) const override { return child.hasType (vintor::ids::TRACK); }

    ObjectPtr createNewObject (const juce::ValueTree& child) override
    {
        return std::make_shared<Track> (child, spec, undoManager);
    }

    const PatternSpec spec;

private:
    juce::UndoManager* undoManager;
};

} // namespace orbo::step_sequencer
