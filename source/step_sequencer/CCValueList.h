#pragma once

#include "core/SharedValueTreeObjectList.h"
#include "step_sequencer/CCValue.h"

namespace orbo::step_sequencer
{

/** The `CCVALUE` children of a step. */
class CCValueList : public orbo::SharedValueTreeObjectList<CCValue>
{
public:
    CCValueList (const juce::ValueTree& stepTree, juce::UndoManager* undo)
        : SharedValueTreeObjectList (stepTree), undoManager (undo)
    {
        rebuildObjects();
    }

    ~CCValueList() override = default;

    bool isSuitableType (const juce::ValueTree& child) const override { return child.hasType (vintor::ids::CCVALUE); }

    ObjectPtr createNewObject (const juce::ValueTree& child) override
    {
        return std::make_shared<CCValue> (child, undoManager);
    }

private:
    juce::UndoManager* undoManager;
};

} // namespace orbo::step_sequencer
