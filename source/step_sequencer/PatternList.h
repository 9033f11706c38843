#pragma once

#include "step_sequencer/Pattern.h"

namespace orbo::step_sequencer
{

/** The `PATTERN` children of the sequence. */
class PatternList : public orbo::SharedValueTreeObjectList<Pattern>
{
public:
    PatternList (const juce::ValueTree& sequenceTree, PatternSpec patternSpec, juce::UndoManager* undo)
        : SharedValueTreeObjectList (sequenceTree), spec (patternSpec), undoManager (undo)
    {
        rebuildObjects();
    }

    ~PatternList() override = default;

    bool isSuitableType (const juce::ValueTree& child) const override
    {
        return child.isValid() && child.hasType (vintor::ids::PATTERN);
    }

    ObjectPtr createNewObject (const juce::ValueTree& child) override
    {
        return std::make_shared<Pattern> (child, spec, undoManager);
    }

    const PatternSpec spec;

private:
    juce::UndoManager* undoManager;
};

} // namespace orbo::step_sequencer
