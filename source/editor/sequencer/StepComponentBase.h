#pragma once

#include "step_sequencer/Step.h"
#include "step_sequencer/Track.h"
#include "ui/theme_system/ThemeHoldingComponent.h"

#include <memory>

namespace orbo::vintor
{
    /** The base of every per-step component of the sequencer editor: the step it edits, its
        track, and the step's index among the track's steps (fixed when built). */
    class StepComponentBase : public ui::theme_system::ThemeHoldingComponent
    {
    public:
        StepComponentBase (std::shared_ptr<step_sequencer::Step> step, std::shared_ptr<step_sequencer::Track> track);
        ~StepComponentBase() override;

        /** The column that shows the step under the track's current nudge, 0..15. */
        int getDisplayColumn() const;

        /** On, and within the track's last step. */
        bool isStepInPlay() const;

        const std::shared_ptr<step_sequencer::Step> step;
        const std::shared_ptr<step_sequencer::Track> track;
        const int stepIndex;
    };
}
