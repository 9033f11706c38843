#pragma once

#include "step_sequencer/ModelObjectList.h"
#include "step_sequencer/Pattern.h"

namespace orbo::step_sequencer
{

/** The `PATTERN` children of the sequence that can be played: the first `numSelectablePatterns`. */
class PatternList : public ModelObjectList<Pattern, PatternSpec, juce::UndoManager*>
{
public:
    PatternList (const juce::ValueTree& sequenceTree, PatternSpec patternSpec, juce::UndoManager* undo)
        : ModelObjectList (sequenceTree, vintor::ids::PATTERN, (std::size_t) numSelectablePatterns, patternSpec, undo),
          spec (patternSpec) {}

    const PatternSpec spec;
};

} // namespace orbo::step_sequencer
