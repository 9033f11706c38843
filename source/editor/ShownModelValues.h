#pragma once

#include "step_sequencer/Pattern.h"
#include "step_sequencer/Step.h"
#include "step_sequencer/Track.h"

namespace orbo::vintor
{
    /** The sequence model's numbers as the editor shows them: finite and within the range the
        model allows, NaN as the model's default for the property, and anything beyond the range
        (the infinities included) as its nearest end, the way the model corrects a loaded file.
        The model corrects what it loads, but a value written into its trees afterwards (by a bug
        elsewhere, say) reaches the editor as it is; every number the editor draws, sizes or
        prints from the model passes through here first. Values within the range are unchanged. */
    namespace shown
    {
        float velocity (const step_sequencer::Step& step);

        /** The probability of the step's condition, whatever its kind. */
        float probability (const step_sequencer::Step& step);

        /** The step's value in the lane of `controllerNumber`, or 0 without one. */
        float controllerValue (const step_sequencer::Step& step, int controllerNumber);

        /** The roll's length in quarter notes; 0 is no roll. */
        double rollDuration (const step_sequencer::Step& step);

        /** The length of one of the track's steps in quarter notes, never 0. */
        double stepLength (const step_sequencer::Track& track);

        /** The pattern's tempo in beats per minute, read from its tree (the cached value may not
            have heard of a change yet when a listener asks). */
        double tempo (const step_sequencer::Pattern& pattern);
    }
}
