#include "HostPlayHead.h"

#include <cmath>

namespace orbo::vintor::host
{
    HostPlayHead::HostPlayHead (double rate, double beatsPerMinute, double startPPQ, bool isPlaying, std::optional<LoopRange> loopRange)
        : sampleRate (rate),
          tempo (beatsPerMinute),
          playing (isPlaying),
          loop (loopRange),
          anchorPosition (startPPQ),
          positionPPQ (startPPQ)
    {
    }

    juce::Optional<juce::AudioPlayHead::PositionInfo> HostPlayHead::getPosition() const
    {
        constexpr int beatsPerBar = 4;
        const auto seconds = positionPPQ * 60.0 / tempo;

        PositionInfo info;
        info.setBpm (tempo);
        info.setTimeSignature (TimeSignature { beatsPerBar, 4 });
        info.setPpqPosition (positionPPQ);
        info.setPpqPositionOfLastBarStart (std::floor (positionPPQ / beatsPerBar) * beatsPerBar);
        info.setBarCount ((juce::int64) std::floor (positionPPQ / beatsPerBar));
        info.setTimeInSeconds (seconds);
        info.setTimeInSamples ((juce::int64) std::llround (seconds * sampleRate));
        info.setIsPlaying (playing);
        info.setIsRecording (false);
        info.setIsLooping (loop.has_value());

        if (loop.has_value())
            info.setLoopPoints (LoopPoints { loop->startPPQ, loop->endPPQ });

        return info;
    }

    void HostPlayHead::advance (int numSamples)
    {
        if (! playing)
            return;

        // Counted from the anchor each time: block lengths added up in floating point drift away
        // from the samples played, further with every block.
        samplesPlayed += numSamples;

        for (auto end = loopEndSample(); end.has_value() && samplesPlayed >= *end; end = loopEndSample())
        {
            samplesPlayed -= *end;
            anchorPosition = loop->startPPQ;
        }

        positionPPQ = anchorPosition + samplesToQuarterNotes ((double) samplesPlayed);

        // A start beyond the loop end falls into the loop, as far into it as it was beyond.
        if (loop.has_value() && positionPPQ >= loop->endPPQ)
        {
            const auto loopLength = loop->endPPQ - loop->startPPQ;
            anchorPosition = positionPPQ = loop->startPPQ + std::fmod (positionPPQ - loop->startPPQ, loopLength);
            samplesPlayed = 0;
        }
    }

    std::optional<std::int64_t> HostPlayHead::samplesToLoopEnd() const
    {
        if (const auto end = loopEndSample(); end.has_value() && playing)
            return *end - samplesPlayed;

        return std::nullopt;
    }

    std::optional<std::int64_t> HostPlayHead::loopEndSample() const
    {
        if (! loop.has_value() || anchorPosition >= loop->endPPQ)
            return std::nullopt;

        // The first whole sample at or after the loop end, counted from the anchor.
        return (std::int64_t) std::ceil ((loop->endPPQ - anchorPosition) * sampleRate * 60.0 / tempo);
    }

    double HostPlayHead::samplesToQuarterNotes (double numSamples) const
    {
        return numSamples / sampleRate * tempo / 60.0;
    }
}
