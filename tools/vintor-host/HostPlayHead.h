#pragma once

#include "HostOptions.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstdint>

namespace orbo::vintor::host
{
    /** The transport that vintor-host shows the plug-in: a fixed tempo in 4/4, a position in quarter
        notes that follows the samples played since the start and wraps at the loop end. */
    class HostPlayHead : public juce::AudioPlayHead
    {
    public:
        HostPlayHead (double sampleRate, double tempo, double startPPQ, bool playing, std::optional<LoopRange> loop);

        juce::Optional<PositionInfo> getPosition() const override;

        /** Moves the position on by one block; called after each block. Stopped, it stays. */
        void advance (int numSamples);

        double getPositionPPQ() const { return positionPPQ; }

    private:
        double samplesToQuarterNotes (double numSamples) const;

        const double sampleRate;
        const double tempo;
        const bool playing;
        const std::optional<LoopRange> loop;
        const double startPosition;
        std::int64_t samplesPlayed = 0;
        double positionPPQ;
    };
}
