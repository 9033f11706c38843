/*
 * Works out a step's display column and whether it plays, afresh on each call, from the track's
 * current nudge and last step; the step index is computed only once.
 */
#include "editor/sequencer/StepComponentBase.h"

#include "editor/sequencer/StepColumns.h"

namespace orbo::vintor
{
    StepComponentBase::StepComponentBase (std::shared_ptr<step_sequencer::Step> stepToUse,
                                          std::shared_ptr<step_sequencer::Track> trackToUse)
        : step (std::move (stepToUse)),
          track (std::move (trackToUse)),
          stepIndex (step_columns::stepIndexOf (step->state))
    {
    }

    StepComponentBase::~StepComponentBase() = default;

    int StepComponentBase::getDisplayColumn() const
    {
        return step_columns::displayColumn (stepIndex, track->stepNudge.get(), (std::int64_t) track->spec.numSteps);
    }

    bool StepComponentBase::isStepInPlay() const
    {
        // Compares the column, not the index: a nudge of 2 over 16 steps puts step 14 in column 0,
        // so it is in play for any last step.
        return step->isEnabled.get()
            && step_columns::effectiveLastStep (track->lastStep.get(), (std::int64_t) track->spec.numSteps) >= getDisplayColumn();
    }
}
