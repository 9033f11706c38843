#include "step_sequencer/ManualAudioPlayHead.h"

namespace orbo::step_sequencer
{
    juce::Optional<juce::AudioPlayHead::PositionInfo> ManualAudioPlayHead::getPosition() const
    {
        PositionInfo info;
        info.setTimeSignature (TimeSignature {});
        info.setTimeInSamples (timeInSamples.load());
        info.setTimeInSeconds (timeInSeconds.load());
        info.setPpqPosition (ppqPosition.load());
        info.setBpm (juce::jmax (bpm.load(), 1.0));
        info.setIsPlaying (isPlaying.load());
        return info;
    }

    void ManualAudioPlayHead::transportPlay (bool shouldStartPlaying)
    {
        if (! shouldStartPlaying)
        {
            ppqPosition = 0.0;
            timeInSamples = -1;
            timeInSeconds = 0.0;
        }

        isPlaying = shouldStartPlaying;
    }
}
