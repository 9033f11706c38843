#include "step_sequencer/TrackPlayer.h"

#include <cmath>

namespace orbo::step_sequencer
{
namespace
{
    /** Positions this close to a sample boundary (in samples) count as exactly on it, so that
        rounding in accumulated transport positions cannot move an event one sample early. */
    constexpr double snapTolerance = 1.0e-4;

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

double TrackPlayer::BlockWindow::samplePosition (double time) const noexcept
{
    const auto position = (time - start) * samplesPerPPQ;
    const auto nearest = std::round (position);
    return std::abs (position - nearest) <= snapTolerance ? nearest : position;
}

int TrackPlayer::BlockWindow::offsetOf (double time) const noexcept
{
    const auto sample = std::floor (samplePosition (time));
    return sample >= 0.0 && sample < (double) numSamples ? (int) sample : -1;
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

void TrackPlayer::process (const juce::Optional<juce::AudioPlayHead::PositionInfo>& position,
                           double sampleRate,
                           int numSamples,
                           const vintor::CompiledTrack& track,
                           TrackPlayHeadState& playHeadState,
                           bool deterministic,
                           juce::MidiBuffer& midi) noexcept
{
    if (! position.hasValue() || numSamples <= 0)
        return;

    const auto beatsPerSecond = position->getBpm().hasValue() ? *position->getBpm() / 60.0 : defaultBeatsPerSecond;
    const auto musicalPosition = quarterNotesAt (*position, sampleRate);

    // A host that tells neither where its transport is musically nor in time gives nothing to play
    // from: the block counts as stopped.
    if (! position->getIsPlaying() || ! musicalPosition.has_value())
    {
        if (playHeadState.isPlaying.load())
            stop (playHeadState, midi);

        return;
    }

    if (! playHeadState.isPlaying.load())
        playHeadState.isPlaying.store (true);

    const auto start = *musicalPosition;

    // A tempo of 0 (or a broken one) makes a block of no length: nothing plays, nothing advances.
    if (! (std::isfinite (beatsPerSecond) && beatsPerSecond > 0.0
           && std::isfinite (sampleRate) && sampleRate > 0.0
           && std::isfinite (start) && std::abs (start) < maxPosition
           && numSamples > 0))
        return;

    deterministicStyle = deterministic;

    const BlockWindow window { start, sampleRate / beatsPerSecond, numSamples };
    const auto blockEnd = start + (double) numSamples / window.samplesPerPPQ;
    const auto jumped = running && std::abs (start - lastBlockEnd) > 0.5 / window.samplesPerPPQ;

    // A count-in or pre-roll: the block's first sample lies before position 0.
    const auto startsBeforeZero = window.samplePosition (0.0) > 0.0;

    if (jumped)
        flushPendingNoteOffs (midi);
    else
        sendDueNoteOffs (window, midi);

    // A loop back into the count-in plays on as from a new start.
    if (jumped && startsBeforeZero)
        restartPasses();

    const auto length = track.lengthPPQ;

    // A pass shorter than a sample cannot be played (and would cost a loop turn per pass); pass
    // numbers must fit the integer they are counted in.
    if (track.isPlayable() && length * window.samplesPerPPQ >= 1.0 && std::abs (start / length) < maxPassNumber)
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
                if (window.samplePosition ((double) pass * length) >= (double) numSamples)
                    break;

                loopCounter.fetch_add (1);
                passIndex = pass;
            }

            playPass (pass, window, track, midi);

            if (window.samplePosition ((double) (pass + 1) * length) >= (double) numSamples)
                break;
        }

        lastLength = length;
        countingPasses = window.samplePosition (0.0) < (double) numSamples;
        reachedEndOfPass = window.samplePosition ((double) (passIndex + 1) * length) <= (double) numSamples;
    }
    else
    {
        lastLength = 0.0;   // playable again later: start counting from where it is then
    }

    running = true;
    lastBlockEnd = blockEnd;
}

std::int64_t TrackPlayer::passContaining (const BlockWindow& window, double length) const noexcept
{
    // The pass whose start is at or before the block's first sample.
    auto pass = (std::int64_t) std::floor (window.start / length);

    if (window.samplePosition ((double) (pass + 1) * length) <= 0.0)
        ++pass;
    else if (window.samplePosition ((double) pass * length) > 0.0)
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
                            juce::MidiBuffer& midi) noexcept
{
    const auto passStart = (double) pass * track.lengthPPQ;
    const auto oneSample = 1.0 / window.samplesPerPPQ;
    const auto firstTime = window.start - passStart - oneSample;
    const auto lastTime = window.start + (double) window.numSamples * oneSample - passStart + oneSample;

    const auto& events = track.events;
    auto event = std::lower_bound (events.begin(), events.end(), firstTime,
                                   [] (const vintor::SequencerEvent& e, double time) { return e.getTime() < time; });

    for (; event != events.end() && event->getTime() <= lastTime; ++event)
    {
        const auto time = passStart + event->getTime();
        const auto offset = window.offsetOf (time);

        if (offset < 0)
            continue;

        // Material that spilled over the end of a pass waits until one pass has been completed.
        if (event->wrapsAround && loopCounter.load() == 0)
            continue;

        if (event->isNoteEvent())
        {
            const auto plays = event->wrapsAround ? slotStates[event->slot % slotStates.size()].conditionResult.load()
                                                  : slotPlays ((std::size_t) event->slot, time, track);

            if (! plays)
                continue;

            midi.addEvent (event->noteOn, offset);

            const auto dueTime = time + event->noteLengthPPQ;
            const auto offOffset = window.offsetOf (dueTime);

            if (offOffset >= 0)
                midi.addEvent (event->noteOff, offOffset);
            else
                queueNoteOff (dueTime, event->noteOff);
        }
        else if (event->isControllerEvent())
        {
            if (slotStates[event->slot % slotStates.size()].conditionResult.load())
                midi.addEvent (event->controller, offset);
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

void TrackPlayer::stop (TrackPlayHeadState& playHeadState, juce::MidiBuffer& midi) noexcept
{
    playHeadState.isPlaying.store (false);
    restartPasses();
    running = false;
    flushPendingNoteOffs (midi);
}

void TrackPlayer::restartPasses() noexcept
{
    resetPasses();
    hasSeed = false;
    countingPasses = false;
}

void TrackPlayer::sendDueNoteOffs (const BlockWindow& window, juce::MidiBuffer& midi) noexcept
{
    std::size_t kept = 0;

    for (std::size_t i = 0; i < numPending; ++i)
    {
        auto& pending = pendingNoteOffs[i];
        const auto sample = std::floor (window.samplePosition (pending.dueTime));

        if (sample < (double) window.numSamples)
            midi.addEvent (pending.message, sample > 0.0 ? (int) sample : 0);
        else
            pendingNoteOffs[kept++] = pending;
    }

    numPending = kept;
}

void TrackPlayer::flushPendingNoteOffs (juce::MidiBuffer& midi) noexcept
{
    for (std::size_t i = 0; i < numPending; ++i)
        midi.addEvent (pendingNoteOffs[i].message, 0);

    numPending = 0;
}

void TrackPlayer::queueNoteOff (double dueTime, const juce::MidiMessage& message) noexcept
{
    if (numPending < pendingNoteOffs.size())
        pendingNoteOffs[numPending++] = { dueTime, message };
}

} // namespace orbo::step_sequencer
