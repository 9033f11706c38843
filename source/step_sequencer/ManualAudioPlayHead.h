#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>

namespace orbo::step_sequencer
{
    /** The plug-in's own transport, used when the sequencer does not follow the host: stopped at
        first, with the tempo of the last compiled pattern (reported as at least 1). Every field is
        an atomic, since the message thread and the audio thread use it at the same time.

        Stand-in of the sequencer engine: it reports its position but nothing advances it. */
    class ManualAudioPlayHead : public juce::AudioPlayHead
    {
    public:
        juce::Optional<PositionInfo> getPosition() const override;
        bool canControlTransport() override { return true; }
        void transportPlay (bool shouldStartPlaying) override;

        std::atomic<bool> isPlaying { false };
        std::atomic<double> bpm { 0.0 };
        std::atomic<double> sampleRate { 0.0 };
        std::atomic<juce::int64> timeInSamples { -1 };
        std::atomic<double> timeInSeconds { 0.0 };
        std::atomic<double> ppqPosition { 0.0 };
    };
}
