#include "core/lv2/HostTransport.h"

#include "core/lv2/WholeBeatPosition.h"

#include <cmath>
#include <optional>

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
                                                                            hasMetre ? *numerator : 0.0, position.bar.value_or (0))
                                                   : Meaning::absent;

    std::optional<double> ppq, ppqOfBarStart;

    // The extension's time:beat counts beats of time:beatUnit (eighths in 7/8); a host without a
    // beat unit, or whose beat is the quarter note, reads alike. MusE's time:beat counts its bars
    // in the metre of now, so where a bar and its beat come too and agree with it (the same
    // fraction, whole beats before the bar, at least one a bar), they are the better source.
    const auto readsBars = hasBarAndBeat && (meaning != Meaning::songPosition || barsAgreeWithBeat (*position.bar, *position.barBeat, *position.beat));

    if (meaning == Meaning::songPosition && ! readsBars)
        ppq = *position.beat * (denominator.has_value() && *denominator > 0 ? 4.0 / (double) *denominator : 1.0);

    if (readsBars)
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
            auto read = barPosition->ppq;

            if (meaning == Meaning::wholeBeatInBarFromOne && carriedOn.hasValue())
            {
                auto carriedPpq = *carriedOn;

                // The last part moved at the tempo at its start; where the tempo ramps (it
                // changed at the last position too, a part ago), it moved at the mean of the two.
                if (tempoRamps)
                    carriedPpq += carried.getFramesMoved() / sampleRate * (*tempo - *previousTempo) / 120.0;

                read = WholeBeatPosition::read (read, 4.0 / (double) reading.beatUnit, { carriedPpq, carriedFrame },
                                                position.frame, tempo, sampleRate);
            }

            ppq = read;
            ppqOfBarStart = barPosition->ppqOfBarStart;
        }
    }

    if (ppq.has_value())
    {
        const auto hadOneTempo = framePosition.keptOneTempo();
        const auto told = framePosition.read (*ppq, position.frame, tempo, sampleRate);

        // Bars placed by the frame at a tempo that did not hold from the song's start are wrong.
        if (hadOneTempo && ! framePosition.keptOneTempo() && barsPlacedByFrame)
        {
            barBeats.forgetMetres();
            barsPlacedByFrame = false;
        }

        if (told.fit != FramePosition::Fit::none && ppqOfBarStart.has_value())
        {
            // The host's rounding leaves its bar where it is (the frame's position may lie in the
            // next one); bars placed by metres the reading never saw move with the position.
            const auto barLength = *numerator * 4.0 / (double) *denominator;
            auto barStart = *ppqOfBarStart + (told.fit == FramePosition::Fit::wholeSixteenthsOff ? told.ppq - *ppq : 0.0);
            const auto bars = std::floor ((told.ppq - barStart) / barLength);
            barStart += bars * barLength;
            ppqOfBarStart = barStart;

            if (info.getBarCount().hasValue() && std::abs (bars) < 1.0e6)
                info.setBarCount (*info.getBarCount() + (std::int64_t) bars);

            if (told.fit == FramePosition::Fit::wholeSixteenthsOff && info.getBarCount().hasValue())
            {
                barBeats.place (*info.getBarCount(), barStart, barLength, told.ppq);
                barsPlacedByFrame = true;
            }
        }

        ppq = told.ppq;
        info.setPpqPosition (*ppq);

        if (ppqOfBarStart.has_value())
            info.setPpqPositionOfLastBarStart (*ppqOfBarStart);
    }

    if (position.frame.has_value())
    {
        info.setTimeInSamples (*position.frame);
        info.setTimeInSeconds ((double) *position.frame / sampleRate);
    }

    carried.replace (info, speed, tempo);
}

bool HostTransport::barsAgreeWithBeat (std::int64_t bar, double barBeat, double beat) noexcept
{
    // The floats a host's barBeat comes in, beside its double beat.
    constexpr auto tolerance = 1.0e-4;
    const auto before = beat - barBeat;

    return std::abs (before - std::round (before)) <= tolerance
           && (bar == 0 ? std::abs (before) <= tolerance : before >= (double) bar - tolerance);
}

void HostTransport::reset() noexcept
{
    carried.reset();
    barBeats.reset();
    beatMeanings.reset();
    tempoRamp.reset();
    framePosition.reset();
    barsPlacedByFrame = false;
}

} // namespace orbo::lv2
