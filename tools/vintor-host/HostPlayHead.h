#pragma once

#include "HostOptions.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstdint>

namespace orbo::vintor::host
{
    /** The transport that vintor-host shows the plug-in: a fixed tempo in 4/4, a position in quarter
        notes that follows the samples played since the start and wraps at the loop end. As hosts
        do, it ends a turn of the loop on the first whole sample at or after the loop end, and the
        renderer ends its block there (`samplesToLoopEnd`): the next block starts at the loop start. */
    class HostPlayHead : public juce::AudioPlayHead
    {
    public:
        HostPlayHead (double sampleRate, double tempo, double startPPQ, bool playing, std::optional<LoopRange> loop);

        juce::Optional<PositionInfo> getPosition() const override;

        /** Moves the position on by one block; called after each block. Stopped, it stays. */
        void advance (int numSamples);

        /** The samples left in this turn of the loop while the transport plays toward the loop end
            (at least one), or nothing. */
        std::optional<std::int64_t> samplesToLoopEnd() const;

        double getPositionPPQ() const { return positionPPQ; }

    private:
        double samplesToQuarterNotes (double numSamples) const;
        std::optional<std::int64_t> loopEndSample() const;

        const double sampleRate;
        const double tempo;
        const bool playing;
        const std::optional<LoopRange> loop;
        double anchorPosition;              // where the samples are counted from: the start, or the loop start
        std::int64_t samplesPlayed = 0;     // since the anchor
        double positionPPQ;
    };
}
