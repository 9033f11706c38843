#pragma once

#include "step_sequencer/ModelObjectList.h"
#include "step_sequencer/Step.h"

namespace orbo::step_sequencer
{

/** The `STEP` children of a track that can be played: the first `numSteps`, to which the track
    completes them. */
class StepList : public ModelObjectList<Step, juce::UndoManager*>
{
public:
    StepList (const juce::ValueTree& trackTree, std::uint64_t stepCount, juce::UndoManager* undo)
        : ModelObjectList (trackTree, vintor::ids::STEP, (std::size_t) stepCount, undo), numSteps (stepCount) {}

    const std::uint64_t numSteps;
};

} // namespace orbo::step_sequencer
