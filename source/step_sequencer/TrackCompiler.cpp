#include "step_sequencer/TrackCompiler.h"

#include "core/ApproximatelyEqual.h"

#include <algorithm>
#include <unordered_map>

namespace orbo::step_sequencer
{
namespace
{
    /** Beyond any roll the editor can make (a pass of 32 whole notes in 1/64 strokes); it keeps a
        broken step length from filling memory. */
    constexpr int maxStrokesPerRoll = 4096;

    int channelIndex (int midiChannel) noexcept
    {
        return juce::jlimit (1, 16, midiChannel) - 1; // limited first: no arithmetic on a wild value
    }

    std::int64_t mathematicalModulo (std::int64_t value, std::int64_t divisor) noexcept
    {
        const auto remainder = value % divisor;
        return remainder < 0 ? remainder + divisor : remainder;
    }

    /** The key under which notes trim each other: channel and note number. */
    int noteKey (const juce::MidiMessage& noteOn) noexcept
    {
        return (noteOn.getRawData()[0] & 0x0f) * 128 + noteOn.getRawData()[1];
    }
}

TrackCompiler::TrackCompiler (const TrackSnapshot& trackToCompile, PatternSpec specToUse)
    : track (trackToCompile), spec (specToUse)
{
}

vintor::CompiledTrack TrackCompiler::compile()
{
    record.numTracks = spec.numTracks;
    record.numSteps = spec.numSteps;
    record.lastStep = track.lastStep;
    record.stepLengthPPQ = track.stepLengthPPQ;
    record.playbackDirection = track.playbackDirection;

    // A last step below -1 leaves nothing to play; the counts stay 0 rather than wrap around.
    record.stepCount = track.lastStep == -1 ? spec.numSteps
                     : track.lastStep >= 0  ? (std::uint64_t) track.lastStep + 1
                                            : 0;
    record.positionCount = track.playbackDirection == 2 ? record.stepCount * 2 : record.stepCount;
    record.lengthPPQ = (double) record.positionCount * track.stepLengthPPQ;

    if (! track.isMuted && record.isPlayable() && spec.numSteps > 0)
    {
        if (track.playbackDirection == 1)
            addBackwardStepEvents (0);
        else if (track.playbackDirection == 2)
            addBackwardStepEvents (addForwardStepEvents());
        else
            addForwardStepEvents();

        sortEvents();
        trimNoteOffs();
    }

    fillStepConditions();
    return std::move (record);
}

std::uint64_t TrackCompiler::addForwardStepEvents()
{
    std::uint64_t position = 0;

    for (; position < spec.numSteps && (track.lastStep == -1 || (std::int64_t) position <= track.lastStep); ++position)
        addStepEvents (position, position, stepAtPosition (position));

    return position;
}

void TrackCompiler::addBackwardStepEvents (std::uint64_t firstTimePosition)
{
    std::uint64_t taken = 0;

    for (auto position = (std::int64_t) spec.numSteps - 1; position >= 0; --position)
    {
        if (track.lastStep != -1 && position > track.lastStep)
            continue;

        addStepEvents ((std::uint64_t) position, firstTimePosition + taken, stepAtPosition ((std::uint64_t) position));
        ++taken;
    }
}

const TrackSnapshot::StepValues* TrackCompiler::stepAtPosition (std::uint64_t position) const noexcept
{
    const auto index = mathematicalModulo ((std::int64_t) position - track.stepNudge, (std::int64_t) spec.numSteps);
    return index < (std::int64_t) track.steps.size() ? &track.steps[(std::size_t) index] : nullptr;
}

void TrackCompiler::addStepEvents (std::uint64_t slot, std::uint64_t timePosition, const TrackSnapshot::StepValues* step)
{
    if (step == nullptr || ! step->isEnabled)
        return;

    auto onTime = (double) timePosition * track.stepLengthPPQ;

    if (timePosition % 2 == 1)
        onTime += track.stepLengthPPQ * 0.5 * track.swing;

    if (! std::isfinite (onTime))
        return;

    auto gate = orbo::approximatelyEqual (step->gateLength, -1.0) ? track.gateLength : step->gateLength;

    // A note-off never comes before its note-on.
    if (! (gate >= 0.0))
        gate = 0.0;

    const auto note = step->midiNoteNumber == -1 ? track.midiNoteNumber : step->midiNoteNumber;

    auto noteEvent = makeNoteEvent (track.midiChannel, note, step->velocity, onTime, onTime + gate, record.lengthPPQ);
    noteEvent.slot = slot;
    record.events.push_back (noteEvent);

    addRollStrokes (noteEvent, *step, slot);

    const auto foldedOnTime = fold (onTime, record.lengthPPQ);

    for (std::size_t lane = 0; lane < track.controllerNumbers.size(); ++lane)
    {
        const auto value = lane < step->laneValues.size() && step->laneValues[lane].has_value()
                         ? *step->laneValues[lane]
                         : 0.0f;

        vintor::SequencerEvent controllerEvent;
        controllerEvent.slot = slot;
        controllerEvent.controller = juce::MidiMessage (0xb0 | channelIndex (track.midiChannel),
                                                        track.controllerNumbers[lane] & 0x7f,
                                                        controllerByte (value),
                                                        foldedOnTime);
        record.events.push_back (controllerEvent);
    }
}

void TrackCompiler::addRollStrokes (const vintor::SequencerEvent& note, const TrackSnapshot::StepValues& step, std::uint64_t slot)
{
    const auto strokeLength = step.rollStrokeLengthPPQ;

    // A roll lasts at most one pass: longer ones would only pile strokes onto later passes.
    const auto duration = std::min (step.rollDurationPPQ, record.lengthPPQ);

    if (! (std::isfinite (strokeLength) && strokeLength > 0.0 && std::isfinite (duration) && duration >= strokeLength))
        return;

    const auto numStrokes = (int) std::min ((double) maxStrokesPerRoll, std::floor (duration / strokeLength));
    const auto baseVelocity = (float) note.noteOn.getVelocity() / 127.0f;
    const auto target = juce::jlimit (0.0f, 1.0f, baseVelocity + step.rollVelocityRamp);
    const auto constant = orbo::approximatelyEqual (baseVelocity, target);
    const auto delta = (target - baseVelocity) / (float) numStrokes;
    const auto channel = note.noteOn.getChannel();
    const auto noteNumber = note.noteOn.getNoteNumber();

    auto velocity = baseVelocity;

    for (int k = 1; k <= numStrokes; ++k)
    {
        if (constant)
            velocity = baseVelocity;
        else
            velocity = k == numStrokes ? target : velocity + delta;

        const auto time = note.noteOn.getTimeStamp() + (double) k * strokeLength;
        auto stroke = makeNoteEvent (channel, noteNumber, velocity, time, time + 0.75 * strokeLength, record.lengthPPQ);
        stroke.slot = slot;
        record.events.push_back (stroke);
    }
}

vintor::SequencerEvent TrackCompiler::makeNoteEvent (int channel, int note, float velocity,
                                                     double onTime, double offTime, double length)
{
    const auto status = channelIndex (channel);
    const auto velocityValue = (juce::uint8) velocityByte (velocity);

    vintor::SequencerEvent event;
    event.noteOn = juce::MidiMessage (0x90 | status, note & 0x7f, velocityValue, fold (onTime, length));
    event.noteOff = juce::MidiMessage (0x80 | status, note & 0x7f, velocityValue, fold (offTime, length));
    event.noteLengthPPQ = offTime - onTime;

    // Material beyond the end of the pass spilled over into the next one; an event exactly on the
    // end folds to 0 and sounds there from the first pass on.
    event.wrapsAround = onTime > length;
    return event;
}

bool TrackCompiler::compareSequencerEvents (const vintor::SequencerEvent& a, const vintor::SequencerEvent& b) noexcept
{
    return a.getTime() < b.getTime();
}

int TrackCompiler::velocityByte (float velocity) noexcept
{
    const auto scaled = velocity * 127.0f;

    if (! (scaled > 0.0f))
        return 0;

    return (int) std::min (127.0f, std::nearbyint (scaled));
}

int TrackCompiler::controllerByte (float value) noexcept
{
    const auto scaled = (value + 1.0f) * 127.0f * 0.5f;

    if (! std::isfinite (scaled))
        return 63;

    // The integer part, folded into seven bits as the & 0x7F of a two's-complement int would.
    auto folded = std::fmod ((double) std::trunc (scaled), 128.0);
    if (folded < 0.0)
        folded += 128.0;

    return (int) folded;
}

double TrackCompiler::fold (double time, double length) noexcept
{
    auto folded = time - std::floor (time / length) * length;

    if (folded >= length || folded < 0.0)
        folded = 0.0;

    return folded;
}

void TrackCompiler::sortEvents()
{
    std::stable_sort (record.events.begin(), record.events.end(), compareSequencerEvents);
}

void TrackCompiler::trimNoteOffs()
{
    // The pass repeats, so the next note of a key is the next one in time order, or, past the end
    // of the list, the first one of the next pass (a note's own repetition included). Comparing
    // these unfolded distances keeps a long gate from sounding into the next note of its key.
    const auto length = record.lengthPPQ;
    std::unordered_map<int, std::size_t> nextOfKey;
    std::unordered_map<int, std::size_t> firstOfKey;

    for (auto i = record.events.size(); i-- > 0;)
    {
        auto& event = record.events[i];

        if (! event.isNoteEvent())
            continue;

        const auto key = noteKey (event.noteOn);
        const auto onTime = event.noteOn.getTimeStamp();

        double distance = length;

        if (auto next = nextOfKey.find (key); next != nextOfKey.end())
            distance = record.events[next->second].noteOn.getTimeStamp() - onTime;

        nextOfKey[key] = i;
        firstOfKey[key] = i;
        event.noteLengthPPQ = std::min (event.noteLengthPPQ, distance);
    }

    // The last note of each key is bounded by the first one of the next pass.
    std::unordered_map<int, bool> seenLast;

    for (auto i = record.events.size(); i-- > 0;)
    {
        auto& event = record.events[i];

        if (! event.isNoteEvent())
            continue;

        const auto key = noteKey (event.noteOn);

        if (seenLast[key])
            continue;

        seenLast[key] = true;
        const auto first = record.events[firstOfKey[key]].noteOn.getTimeStamp();
        event.noteLengthPPQ = std::min (event.noteLengthPPQ, first + length - event.noteOn.getTimeStamp());
    }

    for (auto& event : record.events)
        if (event.isNoteEvent())
            event.noteOff.setTimeStamp (fold (event.noteOn.getTimeStamp() + event.noteLengthPPQ, length));
}

void TrackCompiler::fillStepConditions()
{
    if (spec.numSteps == 0)
        return;

    for (std::size_t s = 0; s < track.steps.size(); ++s)
    {
        const auto slot = mathematicalModulo ((std::int64_t) s + track.stepNudge, (std::int64_t) spec.numSteps);

        if (slot < (std::int64_t) record.stepConditions.size())
            record.stepConditions[(std::size_t) slot] = track.steps[s].condition;
    }
}

} // namespace orbo::step_sequencer
