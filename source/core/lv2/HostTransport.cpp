#include "core/lv2/HostTransport.h"

#include "core/lv2/WholeBeatPosition.h"

#include <cmath>

namespace orbo::lv2
{

HostTransport::HostTransport (double rate) noexcept
    : sampleRate (rate), carried (rate)
{
}

void HostTransport::startPart (std::uint32_t numSamples) noexcept
{
    tempoRamp.startPart();
    carried.startPart (numSamples);
}

void HostTransport::read (const TimePosition& position) noexcept
{
    using Meaning = BeatMeanings::Meaning;

    // What the transport carried on to (a host that sends its whole beat alone, Qtractor, leaves
    // the position within the beat to it).
    const auto& last = carried.getPosition();
    const auto carriedOn = last.hasValue() ? last->getPpqPosition() : juce::Optional<double>();
    const auto carriedFrame = carried.getFrame();
    const auto previousTempo = carried.getTempo();

    PositionInfo info;
    auto speed = position.speed.value_or (0.0);

    if (! std::isfinite (speed))
        speed = 0.0;

    // A metre no transport has (a host's NaN or infinity) is left out: it has no int.
    const auto numerator = position.beatsPerBar;
    const auto denominator = position.beatUnit;
    const auto hasMetre = numerator.has_value() && denominator.has_value() && *numerator > 0.0 && *numerator < 65536.0;

    if (hasMetre)
        info.setTimeSignature (juce::AudioPlayHead::TimeSignature { (int) *numerator, (int) *denominator });

    // The host's tempo moves its positions on with its frames; the steps fall where the transport
    // crosses them, at the tempo times the speed (varispeed).
    const auto tempo = position.beatsPerMinute;
    const auto tempoRamps = tempoRamp.read (previousTempo, tempo);

    if (tempo.has_value())
        info.setBpm (speed != 0.0 ? *tempo * std::abs (speed) : *tempo);

    info.setIsPlaying (speed != 0.0);

    if (position.bar.has_value())
        info.setBarCount (*position.bar);

    const auto hasBarAndBeat = position.bar.has_value() && position.barBeat.has_value() && hasMetre;
    const auto meaning = position.beat.has_value() ? beatMeanings.meaningOf (*position.beat, hasBarAndBeat ? position.barBeat : std::nullopt,
                                                                            hasMetre ? *numerator : 0.0)
                                                   : Meaning::absent;

    if (meaning == Meaning::songPosition)
        info.setPpqPosition (*position.beat);

    if (meaning != Meaning::songPosition && hasBarAndBeat)
    {
        BarBeatPosition::Reading reading;
        reading.frame       = position.frame;
        reading.bar         = *position.bar;
        reading.barBeat     = meaning == Meaning::wholeBeatInBarFromOne ? *position.beat - 1.0 : *position.barBeat;
        reading.beatsPerBar = *numerator;
        reading.beatUnit    = (int) *denominator;
        reading.bpm         = tempo;

        if (const auto barPosition = barBeats.read (reading, sampleRate))
        {
            auto ppq = barPosition->ppq;

            if (meaning == Meaning::wholeBeatInBarFromOne && carriedOn.hasValue())
            {
                auto carriedPpq = *carriedOn;

                // The last part moved at the tempo at its start; where the tempo ramps (it
                // changed at the last position too, a part ago), it moved at the mean of the two.
                if (tempoRamps)
                    carriedPpq += carried.getFramesMoved() / sampleRate * (*tempo - *previousTempo) / 120.0;

                ppq = WholeBeatPosition::read (ppq, 4.0 / (double) reading.beatUnit, { carriedPpq, carriedFrame },
                                               position.frame, tempo, sampleRate);
            }

            info.setPpqPositionOfLastBarStart (barPosition->ppqOfBarStart);
            info.setPpqPosition (ppq);
        }
    }

    if (position.frame.has_value())
    {
        info.setTimeInSamples (*position.frame);
        info.setTimeInSeconds ((double) *position.frame / sampleRate);
    }

    carried.replace (info, speed, tempo);
}

void HostTransport::reset() noexcept
{
    carried.reset();
    barBeats.reset();
    beatMeanings.reset();
    tempoRamp.reset();
}

} // namespace orbo::lv2
