#pragma once

#include "step_sequencer/Step.h"

namespace orbo::step_sequencer
{

/** The `STEP` children of a track. */
class StepList : public orbo::SharedValueTreeObjectList<Step>
{
public:
    StepList (const juce::ValueTree& trackTree, std::uint64_t stepCount, juce::UndoManager* undo)
        : SharedValueTreeObjectList (trackTree), numSteps (stepCount), undoManager (undo)
    {
        rebuildObjects();
    }

    ~StepList() override = default;

    bool isSuitableType (const juce::ValueTree& child) const override { return child.hasType (vintor::ids::STEP); }

    ObjectPtr createNewObject (const juce::ValueTree& child) override
    {
        return std::make_shared<Step> (child, undoManager);
    }

    const std::uint64_t numSteps;

private:
    juce::UndoManager* undoManager;
};

} // namespace orbo::step_sequencer
