#include "synth/SynthVisualisations.h"

namespace orbo::vintor
{
    SynthVisualisations::SynthVisualisations (bool published)
        : kickTrigger (published),
          kickPitchDeviation (published),
          drumTrigger (published),
          drumPitchDeviation (published),
          snareTrigger (published),
          cymbalTrigger (published),
          cymbalCutoffDeviation (published)
    {
    }

    RealtimeSafeValueBroadcaster<float>& SynthVisualisations::operator[] (size_t index) noexcept
    {
        jassert (index < size);

        RealtimeSafeValueBroadcaster<float>* const broadcasters[size] {
            &kickTrigger, &kickPitchDeviation, &drumTrigger, &drumPitchDeviation,
            &snareTrigger, &cymbalTrigger, &cymbalCutoffDeviation
        };

        return *broadcasters[juce::jmin (index, size - 1)];
    }
}
