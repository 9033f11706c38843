#include "step_sequencer/TrackPlayer.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace orbo::step_sequencer
{
namespace
{
    /** Times this close to half way between two samples (in samples) count as exactly half way,
        so that rounding in transport positions cannot move an event from one sample to the next. */
    constexpr double snapTolerance = 1.0e-4;

    /** In samples: sample k owns the times after k - edgeToSample up to k + 1 - edgeToSample,
        those nearest to it and the half way point to the next one. */
    constexpr double edgeToSample = 0.5 - snapTolerance;

    /** Transport positions beyond this are treated as missing: they leave no usable precision. */
    constexpr double maxPosition = 1.0e12;

    constexpr double maxPassNumber = 1.0e15;

    constexpr double defaultBeatsPerSecond = 2.0;
}

std::optional<double> TrackPlayer::quarterNotesAt (const juce::AudioPlayHead::PositionInfo& position, double sampleRate) noexcept
{
    if (const auto ppq = position.getPpqPosition(); ppq.hasValue())
        return *ppq;

    // Some hosts (an LV2 host that sends no beat position) give only the time and the tempo.
    const auto bpm = position.getBpm();
    if (! bpm.hasValue() || ! (sampleRate > 0.0))
        return std::nullopt;

    if (const auto samples = position.getTimeInSamples(); samples.hasValue())
        return (double) *samples / sampleRate * *bpm / 60.0;

    if (const auto seconds = position.getTimeInSeconds(); seconds.hasValue())
        return *seconds * *bpm / 60.0;

    return std::nullopt;
}

std::optional<double> TrackPlayer::hostSampleOf (const juce::AudioPlayHead::PositionInfo& position, double sampleRate) noexcept
{
    if (const auto samples = position.getTimeInSamples(); samples.hasValue())
        return (double) *samples;

    if (const auto seconds = position.getTimeInSeconds(); seconds.hasValue() && std::isfinite (*seconds))
        return *seconds * sampleRate;

    return std::nullopt;
}

bool TrackPlayer::isPlayable (double beatsPerSecond) noexcept
{
    return beatsPerSecond >= minimumTempo / 60.0 && beatsPerSecond <= maximumTempo / 60.0;
}

std::optional<juce::AudioPlayHead::LoopPoints> TrackPlayer::activeLoop (const juce::AudioPlayHead::PositionInfo& position) noexcept
{
    const auto loop = position.getLoopPoints();

    if (! position.getIsLooping() || ! loop.hasValue()
        || ! (std::isfinite (loop->ppqStart) && std::isfinite (loop->ppqEnd) && loop->ppqEnd > loop->ppqStart))
        return std::nullopt;

    return *loop;
}

double TrackPlayer::BlockWindow::sampleOf (double time) const noexcept
{
    return std::ceil ((time - start) * samplesPerPPQ + edgeToSample) - 1.0;
}

int TrackPlayer::BlockWindow::offsetOf (double time) const noexcept
{
    // A time the block owns lies within it, but for times before its first sample: those that a
    // quickening tempo carried the transport past in the last block, or below a sample of a
    // host's rounding, and a loop start that the turn's first sample lies just after.
    return (int) std::clamp (sampleOf (time), 0.0, (double) (numSamples - 1));
}

TrackPlayer::TrackPlayer (int index)
    : trackIndex (index)
{
    deterministicRandom.setSeed (0);
    deterministicRandom.combineSeed (trackIndex);
    randomRandom.combineSeed (trackIndex);
}

void TrackPlayer::resetPasses() noexcept
{
    for (auto& slot : slotStates)
    {
        slot.conditionResult.store (true);
        slot.loopStamp.store (-1);
    }

    loopCounter.store (0);
}

void TrackPlayer::limitWindowToLoopTurn (const std::optional<juce::AudioPlayHead::LoopPoints>& loop, const TransportContinuity::Block& block,
                                         BlockWindow& window) noexcept
{
    const auto endedTurn = std::exchange (lastBlockEndedTurn, false);

    if (! loop.has_value())
        return;

    const auto oneSample = 1.0 / window.samplesPerPPQ;
    const auto blockEnd = window.start + (double) window.numSamples * oneSample;

    // A host that ends its block on the loop end (on a whole sample, up to a sample after it,
    // give or take its noise) starts the next turn at the loop start: a step at or after the loop
    // end belongs to that turn. (A host that loops inside its blocks plays on past the loop end.)
    if (window.start < loop->ppqEnd && std::abs (blockEnd - loop->ppqEnd) <= 2.0 * oneSample)
    {
        window.upper = std::min (window.upper, loop->ppqEnd - oneSample);
        lastBlockEndedTurn = true;
    }

    // The turn starts on a whole sample too, after the loop start by up to a sample and the host's
    // imprecision: a step at the loop start still plays, on the turn's first sample.
    const auto startsTurn = block.movement == TransportContinuity::Movement::started
                         || (block.movement == TransportContinuity::Movement::jumped && ! block.fellShort && endedTurn);

    if (startsTurn && std::abs (window.start - loop->ppqStart) <= block.tolerance)
        window.lower = std::min (window.lower, loop->ppqStart - edgeToSample * oneSample);
}

void TrackPlayer::process (const juce::Optional<juce::AudioPlayHead::PositionInfo>& position,
                           double sampleRate,
                           int numSamples,
                           const vintor::CompiledTrack& track,
                           TrackPlayHeadState& playHeadState,
                           bool deterministic,
                           vintor::MidiEventList& events,
                           std::optional<double> patternBeatsPerMinute) noexcept
{
    if (! position.hasValue() || numSamples <= 0)
        return;

    const auto hostBeatsPerSecond = position->getBpm().hasValue() ? std::optional<double> (*position->getBpm() / 60.0) : std::nullopt;
    auto musicalPosition = quarterNotesAt (*position, sampleRate);
    const auto hostSample = hostSampleOf (*position, sampleRate);

    // A host that tells where its transport is only when it changes, and no tempo (an LV2 host
    // between its updates), says no more than that it plays on from the time it gave: the
    // transport carries on at the tempo the sequencer last played, as far as the host's time
    // moved (at its speed).
    if (! musicalPosition.has_value() && ! hostBeatsPerSecond.has_value() && position->getIsPlaying()
        && (position->getTimeInSamples().hasValue() || position->getTimeInSeconds().hasValue()))
        musicalPosition = continuity.carriedOn (hostSample);

    // A host that tells neither where its transport is musically nor in time gives nothing to play
    // from: the block counts as stopped.
    if (! position->getIsPlaying() || ! musicalPosition.has_value())
    {
        if (playHeadState.isPlaying.load())
            stop (playHeadState, events);

        return;
    }

    if (! playHeadState.isPlaying.load())
        playHeadState.isPlaying.store (true);

    const auto hostPosition = *musicalPosition;

    // A tempo outside the range rests (0 or a broken one makes a block of no length): nothing
    // plays, nothing advances.
    if (! ((! hostBeatsPerSecond.has_value() || isPlayable (*hostBeatsPerSecond))
           && std::isfinite (sampleRate) && sampleRate > 0.0
           && std::isfinite (hostPosition) && std::abs (hostPosition) < maxPosition))
        return;

    deterministicStyle = deterministic;

    // Without the host's tempo a start plays at the pattern's, until the host's positions tell theirs.
    const auto patternBeatsPerSecond = patternBeatsPerMinute.value_or (0.0) / 60.0;
    const auto startingBeatsPerSecond = isPlayable (patternBeatsPerSecond) ? patternBeatsPerSecond : defaultBeatsPerSecond;
    // Where loops come unannounced, loop points tell a wrap that the host told late.
    const auto loop = loopsUnannounced ? std::nullopt : activeLoop (*position);
    const auto lateWrap = loopsUnannounced ? activeLoop (*position) : std::nullopt;
    auto block = continuity.follow (hostPosition, hostBeatsPerSecond, startingBeatsPerSecond, sampleRate, numSamples, hostSample);

    // A host that ended its last block on the loop end starts the next turn at the loop start,
    // however little that moves its position (a loop shorter than a block): the turn plays anew.
    if (block.fellShort && lastBlockEndedTurn && loop.has_value() && std::abs (block.start - loop->ppqStart) <= block.tolerance)
        block.fellShort = false;

    const auto samplesPerPPQ = sampleRate / block.beatsPerSecond;
    const auto continues = block.movement == TransportContinuity::Movement::continued;

    // A jump that fell short (a transport standing still or creeping while the host says it plays)
    // did not go back before anything that played: the block plays on from where the last one's
    // times ended, and no step plays again until the transport really goes back. Any other jump
    // plays from the host's position, as from a new one.
    const auto jumped = block.movement == TransportContinuity::Movement::jumped && ! block.fellShort;

    // Where loops come unannounced, the times after the last sample wait for the next block, and
    // a jump takes the sample before its first (see setLoopsUnannounced).
    const auto lastEdge = loopsUnannounced ? 1.0 - snapTolerance : edgeToSample;
    const auto firstEdge = loopsUnannounced ? 1.0 - snapTolerance : edgeToSample;
    BlockWindow window { block.start, samplesPerPPQ, numSamples, 0.0, block.start + ((double) numSamples - lastEdge) / samplesPerPPQ };
    window.lower = continues ? playedUpTo : block.start - firstEdge / samplesPerPPQ;

    if (block.fellShort)
        window.lower = std::max (window.lower, playedUpTo);

    limitWindowToLoopTurn (loop, block, window);

    // A wrap told late: the loop start's step plays on this block's first sample, but a note this
    // track sounded on the wrap's sample (the loop end's, as the transport carried on) not twice.
    noteOnsSoundedUpTo.reset();
    if (jumped && lateWrap.has_value() && playedANoteOnNear (lateWrap->ppqEnd, block.tolerance))
        noteOnsSoundedUpTo = lateWrap->ppqStart + block.tolerance;

    // A count-in or pre-roll: position 0 sounds after the block's first sample.
    const auto startsBeforeZero = window.sampleOf (0.0) > 0.0;

    if (jumped)
        flushPendingNoteOffs (events);
    else
        sendDueNoteOffs (window, events);

    // A loop back into the count-in plays on as from a new start.
    if (jumped && startsBeforeZero)
        restartPasses();

    const auto length = track.lengthPPQ;

    // A pass shorter than a sample cannot be played (and would cost a loop turn per pass); pass
    // numbers must fit the integer they are counted in.
    if (track.isPlayable() && length * samplesPerPPQ >= 1.0 && std::abs (window.start / length) < maxPassNumber)
    {
        // Nothing plays before position 0: the passes start there, so the first one heard after a
        // count-in is the first pass.
        const auto currentPass = std::max (passContaining (window, length), (std::int64_t) 0);

        if (! countingPasses || length != lastLength)
            passIndex = currentPass;
        else if (jumped && (currentPass != passIndex || reachedEndOfPass))
        {
            // A jump elsewhere, or back after the pass was played to its end (a host loop as long
            // as the pass), begins the next pass.
            loopCounter.fetch_add (1);
            passIndex = currentPass;
        }

        publishCurrentStep (window, track, playHeadState);

        for (auto pass = passIndex;; ++pass)
        {
            if (pass > passIndex)
            {
                loopCounter.fetch_add (1);
                passIndex = pass;
            }

            playPass (pass, window, track, events);

            if (! ((double) (pass + 1) * length <= window.upper))
                break;
        }

        lastLength = length;
        countingPasses = 0.0 <= window.upper;
        reachedEndOfPass = window.sampleOf ((double) (passIndex + 1) * length) <= (double) numSamples;
    }
    else
    {
        lastLength = 0.0;   // playable again later: start counting from where it is then
    }

    playedUpTo = std::max (window.lower, window.upper);
}

std::int64_t TrackPlayer::passContaining (const BlockWindow& window, double length) const noexcept
{
    // The pass whose start sounds at or before the block's first sample.
    auto pass = (std::int64_t) std::floor (window.start / length);

    if (window.sampleOf ((double) (pass + 1) * length) <= 0.0)
        ++pass;
    else if (window.sampleOf ((double) pass * length) > 0.0)
        --pass;

    return pass;
}

void TrackPlayer::publishCurrentStep (const BlockWindow& window, const vintor::CompiledTrack& track,
                                      TrackPlayHeadState& playHeadState) const noexcept
{
    // During a count-in the play position waits on the step that plays first.
    const auto position = std::max (window.start, 0.0);
    const auto folded = position - std::floor (position / track.lengthPPQ) * track.lengthPPQ;
    const auto last = (std::int64_t) track.positionCount - 1;
    const auto step = juce::jlimit ((std::int64_t) 0, last, (std::int64_t) (folded / track.stepLengthPPQ));

    switch (track.playbackDirection)
    {
        case 1:  playHeadState.currentStep.store (last - step); break;
        case 2:  playHeadState.currentStep.store (step > last / 2 ? last - step : step); break;
        default: playHeadState.currentStep.store (step); break;
    }
}

void TrackPlayer::playPass (std::int64_t pass, const BlockWindow& window, const vintor::CompiledTrack& track,
                            vintor::MidiEventList& events) noexcept
{
    const auto passStart = (double) pass * track.lengthPPQ;
    const auto oneSample = 1.0 / window.samplesPerPPQ;
    const auto firstTime = window.lower - passStart - oneSample;
    const auto lastTime = window.upper - passStart + oneSample;

    const auto& trackEvents = track.events;
    auto event = std::lower_bound (trackEvents.begin(), trackEvents.end(), firstTime,
                                   [] (const vintor::SequencerEvent& e, double time) { return e.getTime() < time; });

    for (; event != trackEvents.end() && event->getTime() <= lastTime; ++event)
    {
        const auto time = passStart + event->getTime();

        if (! window.owns (time))
            continue;

        // Material that spilled over the end of a pass waits until one pass has been completed.
        if (event->wrapsAround && loopCounter.load() == 0)
            continue;

        const auto offset = window.offsetOf (time);

        if (event->isNoteEvent())
        {
            const auto plays = event->wrapsAround ? slotStates[event->slot % slotStates.size()].conditionResult.load()
                                                  : slotPlays ((std::size_t) event->slot, time, track);

            // A full list leaves the note out, with its note-off; so does a late wrap whose note
            // sounded already.
            if (! plays || ! events.hasRoomFor (2) || (noteOnsSoundedUpTo.has_value() && time <= *noteOnsSoundedUpTo))
                continue;

            events.add (event->noteOn, offset);
            rememberNoteOn (time);

            const auto dueTime = time + event->noteLengthPPQ;

            if (window.owns (dueTime))
                events.addReserved (event->noteOff, window.offsetOf (dueTime));
            else
                queueNoteOff (dueTime, event->noteOff);
        }
        else if (event->isControllerEvent())
        {
            if (slotStates[event->slot % slotStates.size()].conditionResult.load())
                events.add (event->controller, offset);
        }
    }
}

bool TrackPlayer::slotPlays (std::size_t slot, double time, const vintor::CompiledTrack& track) noexcept
{
    if (slot >= slotStates.size())
        return true;

    auto& state = slotStates[slot];
    const auto pass = loopCounter.load();

    if (state.loopStamp.load() != pass)
    {
        const auto& condition = track.stepConditions[slot];
        const auto result = condition.kind == Condition::probabilityKind ? condition.playsWithDraw (drawFor (time))
                                                                          : condition.playsOnPass (pass);
        state.conditionResult.store (result);
        state.loopStamp.store (pass);
    }

    return state.conditionResult.load();
}

double TrackPlayer::drawFor (double time) noexcept
{
    if (! deterministicStyle)
        return randomRandom.nextDouble();

    // The deterministic generator restarts from the rounded transport position of the step, so
    // the same position always draws the same numbers, in the same order.
    const auto seedPosition = (std::int64_t) std::round (time);

    if (! hasSeed || seedPosition != lastSeedPosition)
    {
        deterministicRandom.setSeed (seedPosition);
        deterministicRandom.combineSeed (trackIndex);
        lastSeedPosition = seedPosition;
        hasSeed = true;
    }

    return deterministicRandom.nextDouble();
}

bool TrackPlayer::playedANoteOnNear (double time, double tolerance) const noexcept
{
    return std::any_of (recentNoteOns.begin(), recentNoteOns.begin() + (std::ptrdiff_t) numRecentNoteOns,
                        [time, tolerance] (double played) { return std::abs (played - time) <= tolerance; });
}

void TrackPlayer::rememberNoteOn (double time) noexcept
{
    recentNoteOns[nextRecentNoteOn] = time;
    nextRecentNoteOn = (nextRecentNoteOn + 1) % recentNoteOns.size();
    numRecentNoteOns = std::min (numRecentNoteOns + 1, recentNoteOns.size());
}

void TrackPlayer::stop (TrackPlayHeadState& playHeadState, vintor::MidiEventList& events) noexcept
{
    numRecentNoteOns = 0;
    playHeadState.isPlaying.store (false);
    restartPasses();
    continuity.restart();
    flushPendingNoteOffs (events);
}

void TrackPlayer::restartPasses() noexcept
{
    resetPasses();
    hasSeed = false;
    countingPasses = false;
}

void TrackPlayer::sendDueNoteOffs (const BlockWindow& window, vintor::MidiEventList& events) noexcept
{
    std::size_t kept = 0;

    for (std::size_t i = 0; i < numPending; ++i)
    {
        auto& pending = pendingNoteOffs[i];

        // Due: at or before the block's last time (one left waiting by a full list sounds at once).
        const auto sent = pending.dueTime <= window.upper && events.addReserved (pending.message, window.offsetOf (pending.dueTime));

        if (! sent)
            pendingNoteOffs[kept++] = pending;
    }

    numPending = kept;
}

void TrackPlayer::flushPendingNoteOffs (vintor::MidiEventList& events) noexcept
{
    std::size_t kept = 0;

    for (std::size_t i = 0; i < numPending; ++i)
        if (! events.addReserved (pendingNoteOffs[i].message, 0))
            pendingNoteOffs[kept++] = pendingNoteOffs[i];

    numPending = kept;
}

void TrackPlayer::queueNoteOff (double dueTime, const juce::MidiMessage& message) noexcept
{
    if (numPending < pendingNoteOffs.size())
        pendingNoteOffs[numPending++] = { dueTime, message };
}

} // namespace orbo::step_sequencer
