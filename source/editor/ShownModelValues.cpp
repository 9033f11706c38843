/*
 * Each reader takes one number from a step, track or pattern, passes it through within to
 * finiteInRange with the property's range and a NaN fallback, and narrows it to float where the
 * caller wants float. Most fall back to the property's own default.
 */
#include "editor/ShownModelValues.h"

#include "core/Identifiers.h"
#include "step_sequencer/ValueLimits.h"
#include "ui/FiniteInRange.h"

namespace orbo::vintor::shown
{
    namespace
    {
        double within (double value, step_sequencer::value_limits::Range range, double whenNaN) noexcept
        {
            return ui::finiteInRange (value, range.minimum, range.maximum, whenNaN);
        }
    }

    namespace limits = step_sequencer::value_limits;

    float velocity (const step_sequencer::Step& step)
    {
        return (float) within ((double) step.velocity.get(), limits::velocity, (double) step.velocity.getDefault());
    }

    float probability (const step_sequencer::Step& step)
    {
        // The range 0 to 1 is given here inline: 1.7 shows as 1, and NaN shows as a default
        // Condition's probability.
        return (float) within ((double) step.condition.get().probability, { 0.0, 1.0 }, (double) step_sequencer::Condition().probability);
    }

    float controllerValue (const step_sequencer::Step& step, int controllerNumber)
    {
        // A step without an entry for this controller gives an invalid tree and shows 0; a NaN in
        // an entry that is present also shows as 0.
        const auto value = step.getCCValueTree (controllerNumber);
        return value.isValid() ? (float) within ((double) value[ids::controllerValue], limits::controllerValue, 0.0) : 0.0f;
    }

    double rollDuration (const step_sequencer::Step& step)
    {
        return within (step.rollDurationPPQ.get(), limits::rollDuration, step.rollDurationPPQ.getDefault());
    }

    double stepLength (const step_sequencer::Track& track)
    {
        return within (track.stepLengthPPQ.get(), limits::stepLength, track.stepLengthPPQ.getDefault());
    }

    double tempo (const step_sequencer::Pattern& pattern)
    {
        // The default is used twice: when the tree lacks the bpm property, and when the stored
        // value is NaN.
        const auto fallback = (double) pattern.bpm.getDefault();
        return within ((double) pattern.state.getProperty (ids::bpm, fallback), limits::tempo, fallback);
    }
}
