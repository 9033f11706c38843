#include "core/lv2/HostTransport.h"

#include "core/lv2/WholeBeatPosition.h"

#include <cmath>
#include <optional>

namespace orbo::lv2
{

namespace
{
    /** Positions beyond this many quarter notes (or beats) leave no usable precision. */
    constexpr double largestPosition = 1.0e12;

    bool hasMetre (const TimePosition& position) noexcept
    {
        return position.beatsPerBar.has_value() && position.beatUnit.has_value() && *position.beatsPerBar > 0.0
            && *position.beatsPerBar < 65536.0 && *position.beatUnit > 0;
    }
}

HostTransport::HostTransport (double rate) noexcept
    : sampleRate (rate), carried (rate)
{
}

void HostTransport::startPart (std::uint32_t numSamples) noexcept
{
    toldLate.reset();
    tempoRamp.startPart();
    carried.startPart (numSamples);
}

void HostTransport::read (const TimePosition& written) noexcept
{
    using Meaning = BeatMeanings::Meaning;

    if (host == KnownHost::unknown)
        know (hostOfShape (written.shape));

    const auto position = withWholeBeatInItsBar (written);

    PositionInfo info;
    auto speed = position.speed.value_or (0.0);

    if (! std::isfinite (speed))
        speed = 0.0;

    // A metre no transport has (a host's NaN or infinity) is left out: it has no int.
    const auto metre = hasMetre (position);

    if (metre)
        info.setTimeSignature (juce::AudioPlayHead::TimeSignature { (int) *position.beatsPerBar, (int) *position.beatUnit });

    // The host's tempo moves its positions on with its frames; the steps fall where the transport
    // crosses them, at the tempo times the speed (varispeed).
    const auto tempo = position.beatsPerMinute;
    const auto tempoRamps = tempoRamp.read (carried.getTempo(), tempo);

    if (tempo.has_value())
        info.setBpm (speed != 0.0 ? *tempo * std::abs (speed) : *tempo);

    info.setIsPlaying (speed != 0.0);

    // Where a transport stood before it first rolled shows its own bar's metre, not the song's
    // before it: the first roll (a pre-roll in the bar before, in another metre) tells those.
    if (speed != 0.0 && ! rolled)
    {
        barBeats.forgetPositions();
        songBeats.reset();
        wholeBeats.reset();
        rolled = true;
    }

    if (position.bar.has_value())
        info.setBarCount (*position.bar);

    const auto hasBarAndBeat = position.bar.has_value() && position.barBeat.has_value() && metre;
    const auto meaning = position.beat.has_value() ? beatMeanings.meaningOf (*position.beat, hasBarAndBeat ? position.barBeat : std::nullopt,
                                                                            metre ? *position.beatsPerBar : 0.0, position.bar.value_or (0))
                                                   : Meaning::absent;
    // A position left out still tells its bar's metre (Qtractor's bars and metres are sound where
    // its beats are not): the bars after it keep their place.
    if (meaning == Meaning::impossible && position.bar.has_value() && metre)
        barBeats.noteMetre (*position.bar, *position.beatsPerBar, *position.beatUnit);

    if (meaning == Meaning::impossible)
        toldNoBeat = true;

    const auto reading = meaning == Meaning::impossible ? std::nullopt : readMusicalPosition (position, meaning, tempoRamps);

    if (reading.has_value())
    {
        // A stopped transport does not move on with the frames: its position narrows no later one.
        const auto ppq = reading->carriedWithinBeat ? reading->ppq
                                                    : rounding.read (reading->ppq, position.frame, speed != 0.0 ? tempo : std::nullopt, sampleRate);
        auto ppqOfBarStart = reading->ppqOfBarStart;

        // The host's rounding may leave the transport just inside the next bar or the last.
        if (reading->bar.has_value())
        {
            auto bar = *reading->bar;

            if (ppq < *ppqOfBarStart)
                --bar;
            else if (ppq >= barBeats.startOfBar (bar + 1))
                ++bar;

            ppqOfBarStart = barBeats.startOfBar (bar);
            info.setBarCount (bar);
        }
        else if (ppqOfBarStart.has_value() && metre)
        {
            const auto barLength = *position.beatsPerBar * 4.0 / (double) *position.beatUnit;
            ppqOfBarStart = *ppqOfBarStart + std::floor ((ppq - *ppqOfBarStart) / barLength) * barLength;
        }

        info.setPpqPosition (ppq);

        if (ppqOfBarStart.has_value())
            info.setPpqPositionOfLastBarStart (*ppqOfBarStart);

        // This part starts where the host's late word puts it, the loop it wrapped given with it
        // (the player knows what sounded at the wrap); the transport carries on from where it is.
        if (reading->toldLate.has_value())
        {
            toldLate = info;
            toldLate->setPpqPosition (reading->toldLate->loopStart);
            toldLate->setIsLooping (true);
            toldLate->setLoopPoints (juce::AudioPlayHead::LoopPoints { reading->toldLate->loopStart, reading->toldLate->wrappedAt });
        }
    }
    else if (position.beat.has_value() || position.barBeat.has_value())
    {
        // A bar or beat no transport has, or none in the host's way: the transport carries on.
        carryOn (info, position);
    }

    if (position.frame.has_value())
    {
        info.setTimeInSamples (*position.frame);
        info.setTimeInSeconds ((double) *position.frame / sampleRate);
    }

    carried.replace (info, speed, tempo);

    if (! reading.has_value() || ! reading->toldLate.has_value())
        toldLate.reset();
}

std::optional<HostTransport::Reading> HostTransport::readMusicalPosition (const TimePosition& position, BeatMeanings::Meaning meaning,
                                                                          bool tempoRamps) noexcept
{
    using Meaning = BeatMeanings::Meaning;

    if (meaning == Meaning::songPosition)
        return readSongBeat (position);

    if (! (position.bar.has_value() && position.barBeat.has_value() && hasMetre (position)))
        return {};

    BarBeatPosition::Reading bars;
    bars.frame       = position.frame;
    bars.bar         = *position.bar;
    bars.barBeat     = meaning == Meaning::wholeBeatInBarFromOne ? *position.beat - 1.0 : *position.barBeat;
    bars.beatsPerBar = *position.beatsPerBar;
    bars.beatUnit    = *position.beatUnit;
    bars.bpm         = position.beatsPerMinute;

    const auto read = barBeats.read (bars, sampleRate);

    if (! read.has_value())
        return {};

    Reading reading { read->ppq, read->ppqOfBarStart, read->bar, false, std::nullopt };

    if (meaning == Meaning::wholeBeatInBarFromOne)
    {
        // Qtractor tells the whole beat alone: where the transport carried on to lies within it.
        const auto& last = carried.getPosition();
        const auto wholeBeat = std::make_pair (*position.bar, *position.beat);
        // After a position of no beat (which may have told this beat's turn) a new beat tells no turn.
        const auto turned = lastWholeBeat.has_value() && *lastWholeBeat != wholeBeat && ! toldNoBeat;
        lastWholeBeat = wholeBeat;
        toldNoBeat = false;

        if (last.hasValue() && last->getPpqPosition().hasValue())
        {
            const auto carriedPpqAtStart = *last->getPpqPosition();
            auto carriedPpq = carriedPpqAtStart;
            const auto previousTempo = carried.getTempo();
            const auto tempo = position.beatsPerMinute;
            const auto tempoChanged = tempo.has_value() && previousTempo.has_value() && *tempo != *previousTempo && *previousTempo > 0.0;

            // The last part moved at the tempo at its start. Where the tempo ramps (it changed at
            // the last position too, a part ago), it moved at the mean of the two; where it steps
            // as the beat turns, it stepped at the beat (Qtractor's tempo changes lie on beats).
            if (tempoRamps && tempoChanged)
                carriedPpq += carried.getFramesMoved() / sampleRate * (*tempo - *previousTempo) / 120.0;
            else if (turned && tempoChanged && carriedPpq > read->ppq)
                carriedPpq = read->ppq + (carriedPpq - read->ppq) * *tempo / *previousTempo;

            // The host's frame says how far its transport moved beyond the samples played (a
            // locate; Qtractor's frame runs a period further than it played after one): the
            // transport carries on by it, at the tempo it moved at.
            auto framesAhead = 0.0;
            const auto carriedFrame = carried.getFrame();
            const auto movingTempo = previousTempo.has_value() ? previousTempo : tempo;

            if (position.frame.has_value() && carriedFrame.has_value() && movingTempo.has_value())
            {
                framesAhead = (double) *position.frame - *carriedFrame;
                carriedPpq += framesAhead / sampleRate * *movingTempo / 60.0;
            }

            // A beat that turned since the host's last cycle turned within the frames it moved (a
            // locate tells only the beat it landed in).
            std::optional<double> turnedWithin;
            const auto locate = isLocate (framesAhead);

            if (turned && ! locate)
                turnedWithin = std::max (0.0, carried.getFramesMoved() + framesAhead) / sampleRate
                               * std::max (tempo.value_or (0.0), previousTempo.value_or (0.0)) / 60.0;

            reading.ppq = WholeBeatPosition::read (read->ppq, 4.0 / (double) bars.beatUnit, turnedWithin, carriedPpq);

            // A jump that lands less than the host's last cycle past the beat's start (a loop's
            // wrap, which Qtractor tells in the cycle after it) turned the beat within that cycle:
            // the beat's start is due now, as late as the host told it. The transport as carried
            // on played on past the wrap (the loop end's step sounded on the wrap's sample).
            const auto lastCycle = carried.getFramesMoved() / sampleRate * movingTempo.value_or (0.0) / 60.0;
            const auto intoTheBeat = reading.ppq - read->ppq;
            if (turned && locate && intoTheBeat > 0.0 && intoTheBeat < lastCycle)
                reading.toldLate = LateWrap { read->ppq, carriedPpqAtStart - intoTheBeat };
        }

        reading.carriedWithinBeat = true;
    }

    return reading;
}

/** The song's position in `time:beat`: quarter notes (JUCE's hosting) or beats of the unit (the
    extension's words, MusE's), through the bar and barBeat where they agree with it. */
std::optional<HostTransport::Reading> HostTransport::readSongBeat (const TimePosition& position) noexcept
{
    const auto beat = *position.beat;

    if (! (std::abs (beat) < largestPosition))
        return {};

    const auto metre = hasMetre (position);
    const auto unit = metre ? *position.beatUnit : 4;
    const auto count = songBeatUnit.read ({ beat, unit, position.frame, position.beatsPerMinute, position.speed.value_or (0.0) != 0.0 },
                                          sampleRate);

    if (count == SongBeatUnit::Count::quarterNotes)
    {
        Reading reading { beat, std::nullopt, std::nullopt, false, std::nullopt };
        const auto barLength = metre ? *position.beatsPerBar * 4.0 / (double) unit : 0.0;

        if (position.barBeat.has_value() && *position.barBeat >= 0.0 && *position.barBeat < barLength)
            reading.ppqOfBarStart = beat - *position.barBeat;

        return reading;
    }

    // MusE's time:beat counts its bars in the metre of now, the extension's every unit before it:
    // a bar and its beat that agree with it (the same fraction, whole beats before the bar, at
    // least one a bar) are the better source.
    if (position.bar.has_value() && position.barBeat.has_value() && metre
        && barsAgreeWithBeat (*position.bar, *position.barBeat, beat))
    {
        return readMusicalPosition (position, BeatMeanings::Meaning::absent, false);
    }

    // The beats of each unit seen map to quarter notes through the changes of unit seen.
    const auto beatLength = 4.0 / (double) unit;
    const auto whole = std::floor (beat);
    Reading reading { songBeats.barStart ((std::int64_t) whole, beatLength) + (beat - whole) * beatLength, std::nullopt, std::nullopt, false, std::nullopt };

    // Until the host's count is known, a reading in quarter notes that continues the transport
    // where the beats of the unit do not is JUCE's (at a first bar of eighths, say).
    const auto& last = carried.getPosition();

    if (count == SongBeatUnit::Count::unknown && unit != 4 && last.hasValue() && last->getPpqPosition().hasValue())
    {
        // Within the coarsest host's tick (a jump is no continuation of either).
        constexpr auto continues = 1.0 / 384.0;
        const auto carriedOn = *last->getPpqPosition();

        if (std::abs (beat - carriedOn) <= continues && std::abs (reading.ppq - carriedOn) > continues)
            reading.ppq = beat;
    }

    return reading;
}

/** Where the transport the last part carried on to lies at the position's frame, moved by the
    frames since at the position's tempo (else the host's last): none without a frame or a tempo. */
std::optional<double> HostTransport::carriedOnTo (const TimePosition& position) const noexcept
{
    const auto& last = carried.getPosition();
    const auto tempo = position.beatsPerMinute.has_value() ? position.beatsPerMinute : carried.getTempo();
    const auto frame = carried.getFrame();

    if (! (last.hasValue() && last->getPpqPosition().hasValue() && position.frame.has_value() && frame.has_value() && tempo.has_value()
           && std::isfinite (*tempo)))
        return {};

    const auto moved = ((double) *position.frame - *frame) / sampleRate * *tempo / 60.0;
    return std::abs (moved) < largestPosition ? std::optional (*last->getPpqPosition() + moved) : std::nullopt;
}

/** Whether a position `framesAhead` frames past the transport as carried on is a locate: its frame
    lies before the transport or further than the last part moved it. */
bool HostTransport::isLocate (double framesAhead) const noexcept
{
    return framesAhead < -0.5 || framesAhead > carried.getFramesMoved() + 0.5;
}

/** The transport the last part carried on to, moved by the frames the host's position says it
    moved since (none while it rolls on). */
void HostTransport::carryOn (PositionInfo& info, const TimePosition& position) const noexcept
{
    const auto& last = carried.getPosition();

    if (! last.hasValue() || ! last->getPpqPosition().hasValue())
        return;

    const auto ppq = carriedOnTo (position).value_or (*last->getPpqPosition());

    // The position's bar, where its metre was noted and the transport lies in it (Qtractor's bars
    // are sound where its beats are not; the frames' arithmetic may leave it a hair before the
    // bar line); else the bar the transport carried on in.
    if (position.bar.has_value() && hasMetre (position) && std::abs ((double) *position.bar) < largestPosition)
    {
        const auto barStart = barBeats.startOfBar (*position.bar);
        constexpr auto hair = 1.0e-6;

        if (ppq >= barStart - hair && ppq < barBeats.startOfBar (*position.bar + 1) - hair)
        {
            info.setPpqPosition (std::max (ppq, barStart));
            info.setPpqPositionOfLastBarStart (barStart);
            info.setBarCount (*position.bar);
            return;
        }
    }

    info.setPpqPosition (ppq);

    if (const auto barStart = last->getPpqPositionOfLastBarStart(); barStart.hasValue() && std::abs (ppq - *barStart) < largestPosition)
        info.setPpqPositionOfLastBarStart (*barStart);

    info.setBarCount (last->getBarCount());
}

/** Qtractor 0.9.31 numbers a bar's whole beats as 1 + the beats since the song's start (each in
    its own metre's unit) less its `barBeat`, which it sends as the bar times the metre of now:
    after a change of metre every bar's beats are off by the beats the bars before had more or
    less than the metre of now (in 7/8 after two bars of 4/4, the bar's seventh eighth comes as
    beat 1; in 3/4 after 7/8, the first beat as 11). Its beat and `barBeat` together count the
    whole beats since the song's start: through the metres seen, they name the bar and the beat
    within it. At times it rewrites its map as though the song had had the metre of now from its
    start, numbering its bars and beats so (in 5/4 after two bars of 4/4, quarter 8 as bar 1, beat
    4; in 7/8, as bar 2, beat 3): where the transport shows it, the song has that one metre. */
TimePosition HostTransport::withWholeBeatInItsBar (const TimePosition& position) noexcept
{
    if (! (position.bar.has_value() && hasMetre (position) && std::abs ((double) *position.bar) < largestPosition))
        return position;

    const auto named = *position.bar;
    const auto beats = *position.beatsPerBar;

    // Qtractor's beat of 2^32 (its count below 0) tells no beat, its bar and metre all the same.
    constexpr auto noBeat = 4294967296.0;
    const auto qtractors = beatMeanings.way() == BeatMeanings::Meaning::wholeBeatInBarFromOne && position.beat.has_value()
                        && position.barBeat.has_value() && *position.beat >= 0.0 && *position.beat < noBeat
                        && *position.beat == std::floor (*position.beat) && std::abs (*position.barBeat) < largestPosition;

    if (! qtractors)
    {
        wholeBeats.barStart (named, beats);
        return position;
    }

    // Its barBeat is the bar times the metre; below 0 (its beat 0) it comes 2^32 lower, in a float.
    const auto beatsBeforeNamed = *position.barBeat >= 0.0 ? *position.barBeat : (double) named * beats;
    const auto whole = *position.beat - 1.0 + beatsBeforeNamed;

    if (whole < 0.0)
        return position;

    // The first bar seen gives every bar its metre, until a change shows.
    if (wholeBeats.lengthOf (named) == 0.0)
        wholeBeats.barStart (named, beats);

    // Qtractor at times rewrites its map as though the song had had the metre of now from its
    // start, and counts its beats so: where the transport, as the frames carried it on, lies in the
    // beat that count names and not in the one the metres seen give, the song has one metre now.
    if (countsInTheMetreOfNow (whole, named, beats, position))
    {
        wholeBeats.reset();
        wholeBeats.barStart (named, beats);
        barBeats.forgetPositions();
        toldNoBeat = true;
    }

    const auto bar = barOfWholeBeat (whole, named, beats);
    const auto beatsBefore = wholeBeats.barStart (bar, beats);

    auto inItsBar = position;
    inItsBar.bar = bar;
    inItsBar.beat = whole - beatsBefore + 1.0;
    inItsBar.barBeat = beatsBefore;
    return inItsBar;
}

/** Whether Qtractor's whole beat `whole` (since the song's start) in a position that names bar
    `named` of `beats` beats counts the song's beats as though it had been in the position's metre
    from its start: where the frames continue the transport (no locate) and the transport, moved on
    by them, lies in the beat that count names (give or take a quarter of a beat) and not in the beat
    the metres seen give it (the two lie apart where a change of metre changed the beat's unit). */
bool HostTransport::countsInTheMetreOfNow (double whole, std::int64_t named, double beats, const TimePosition& position) const noexcept
{
    const auto carriedOn = carriedOnTo (position);

    if (! (carriedOn.has_value() && position.beatUnit.has_value() && ! isLocate ((double) *position.frame - *carried.getFrame())))
        return false;

    const auto beatLength = 4.0 / (double) *position.beatUnit;
    const auto bar = barOfWholeBeat (whole, named, beats);
    const auto throughTheMetres = barBeats.startOfBar (bar) + (whole - wholeBeats.startOf (bar)) * beatLength;
    const auto inTheMetreOfNow = whole * beatLength;
    const auto holds = [&] (double beatStart) { return *carriedOn >= beatStart - 0.25 * beatLength && *carriedOn < beatStart + 1.25 * beatLength; };

    return std::abs (inTheMetreOfNow - throughTheMetres) >= 0.5 * beatLength && holds (inTheMetreOfNow) && ! holds (throughTheMetres);
}

/** The bar that holds Qtractor's whole beat `whole` (since the song's start), of `beats` beats, in
    a position that names bar `named`: that bar where it holds the beat in that metre through the
    metres seen; else the bar of that metre that the metres seen put the beat in (Qtractor numbered
    its bars in the metre of now); else, where the metre is new there, the bar named if it can
    hold the beat and comes after the last bar read (the change of metre starts there), or the bar
    the metres seen put the beat in. */
std::int64_t HostTransport::barOfWholeBeat (double whole, std::int64_t named, double beats) const noexcept
{
    const auto holds = [&] (std::int64_t bar) { return whole >= wholeBeats.startOf (bar) && whole < wholeBeats.startOf (bar) + beats; };

    if (wholeBeats.lengthOf (named) == beats && holds (named))
        return named;

    const auto placed = wholeBeats.barAt (whole);

    if (placed != named && wholeBeats.lengthOf (placed) == beats)
        return placed;

    if (holds (named) && ! (lastWholeBeat.has_value() && named <= lastWholeBeat->first))
        return named;

    return placed;
}

/** Takes what a host's shape tells of its dialect, for good. */
void HostTransport::know (KnownHost knownHost) noexcept
{
    using Direction = HostRounding::Direction;
    host = knownHost;

    switch (host)
    {
        case KnownHost::jucesHosting:
            beatMeanings.know (BeatMeanings::Meaning::songPosition);
            songBeatUnit.know (SongBeatUnit::Count::quarterNotes);
            rounding.know (0, Direction::nearest);
            break;
        case KnownHost::ardour:
            barBeats.knowFractionsInQuarterNotes();
            rounding.know (1920, Direction::nearest);
            break;
        case KnownHost::muse:
            beatMeanings.know (BeatMeanings::Meaning::songPosition);
            songBeatUnit.know (SongBeatUnit::Count::beatsOfUnit);
            barBeats.knowFractionsInQuarterNotes();
            rounding.know (384, Direction::down);
            break;
        case KnownHost::carla:
            beatMeanings.know (BeatMeanings::Meaning::wholeBeatInBarFromZero);
            barBeats.knowFractionsInBeats();
            break;
        case KnownHost::unknown:
            break;
    }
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
    rolled = false;
    toldLate.reset();
    carried.reset();
    lastWholeBeat.reset();
    toldNoBeat = false;
    barBeats.forgetPositions();
    songBeats.reset();
    wholeBeats.reset();
    songBeatUnit.forgetPosition();
    tempoRamp.reset();
    rounding.forgetPosition();
}

} // namespace orbo::lv2
