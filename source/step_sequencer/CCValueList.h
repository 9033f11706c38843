#pragma once

#include "step_sequencer/CCValue.h"
#include "step_sequencer/ModelObjectList.h"

namespace orbo::step_sequencer
{

/** The `CCVALUE` children of a step. */
class CCValueList : public ModelObjectList<CCValue, juce::UndoManager*>
{
public:
    CCValueList (const juce::ValueTree& stepTree, juce::UndoManager* undo)
        : ModelObjectList (stepTree, vintor::ids::CCVALUE, unlimited, undo) {}
};

} // namespace orbo::step_sequencer
