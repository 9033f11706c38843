/*
 * Constructs the seven broadcasters with one publishing flag and gate, and maps an index onto them
 * in member order, the order the voices count from.
 */
#include "synth/SynthVisualisations.h"

namespace orbo::vintor
{
    SynthVisualisations::SynthVisualisations (bool published, CallbackGate& gate)
        : kickTrigger (published, gate),
          kickPitchDeviation (published, gate),
          drumTrigger (published, gate),
          drumPitchDeviation (published, gate),
          snareTrigger (published, gate),
          cymbalTrigger (published, gate),
          cymbalCutoffDeviation (published, gate)
    {
    }

    RealtimeSafeValueBroadcaster<float>& SynthVisualisations::operator[] (size_t index) noexcept
    {
        jassert (index < size);

        // Built in member order on each call, so index 0 is kickTrigger and 6 is
        // cymbalCutoffDeviation.
        RealtimeSafeValueBroadcaster<float>* const broadcasters[size] {
            &kickTrigger, &kickPitchDeviation, &drumTrigger, &drumPitchDeviation,
            &snareTrigger, &cymbalTrigger, &cymbalCutoffDeviation
        };

        // Where the assertion is compiled out, an index past the end is clamped: 9 returns
        // cymbalCutoffDeviation rather than reading past the array.
        return *broadcasters[juce::jmin (index, size - 1)];
    }
}
