#include "step_sequencer/PatternCompiler.h"

#include "step_sequencer/TrackCompiler.h"

#include "core/NumberText.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <unordered_map>

namespace orbo::step_sequencer
{

namespace
{
    /** The whole number n for which `stored == juce::var (n)` holds, if any: a track's lane is
        found by that comparison with its controller number (Step::getControllerId), under which
        a text equals only the number's own text ("102", not "102.0" or " 102"). */
    std::optional<int> matchedNumber (const juce::var& stored)
    {
        if (stored.isVoid())
            return std::nullopt;

        if (stored.isInt())
            return (int) stored;

        if (stored.isString())
        {
            const auto text = stored.toString();
            const auto parsed = number_text::parseInteger (text);

            if (! parsed.has_value() || *parsed < std::numeric_limits<int>::min() || *parsed > std::numeric_limits<int>::max())
                return std::nullopt;

            const auto number = (int) *parsed;
            return juce::String (number) == text ? std::optional<int> (number) : std::nullopt;
        }

        const auto value = (double) stored;

        if (! (std::abs (value) < (double) std::numeric_limits<int>::max()))
            return std::nullopt;

        const auto number = (int) std::lround (value);
        return stored == juce::var (number) ? std::optional<int> (number) : std::nullopt;
    }

    /** The lanes of a track as the compilation sends them: one per controller number, in list
        order, with the identity under which the steps keep its values. Steps find a lane's value
        by its number (through the first child of the track with that number), so a later lane
        with a number already taken could only repeat the first one's messages. Found in one pass
        over the track, however many children a damaged file gave it. */
    struct Lanes
    {
        std::vector<int> numbers;
        std::unordered_map<juce::String, std::vector<std::size_t>> lanesOfId;

        explicit Lanes (const Track& track)
        {
            std::unordered_map<int, juce::String> idOfNumber;

            for (const auto& child : track.state)
                if (const auto number = matchedNumber (child[vintor::ids::controllerNumber]))
                    idOfNumber.try_emplace (*number, child.hasType (vintor::ids::CC) ? child[vintor::ids::controllerId].toString()
                                                                                      : juce::String());

            for (const auto& lane : track.ccs.getObjects())
            {
                const auto number = lane->controllerNumber.get();

                if (std::find (numbers.begin(), numbers.end(), number) != numbers.end())
                    continue;

                const auto id = idOfNumber.find (number);

                if (id != idOfNumber.end() && id->second.isNotEmpty())
                    lanesOfId[id->second].push_back (numbers.size());

                numbers.push_back (number);
            }
        }

        /** The step's value on each lane: that of the step's first child with the lane's
            identity when that child is a value, else none. */
        std::vector<std::optional<float>> valuesOf (const Step& step) const
        {
            std::vector<std::optional<float>> values (numbers.size());
            auto unresolved = lanesOfId.size();
            std::unordered_map<juce::String, bool> resolved;

            for (const auto& child : step.state)
            {
                if (unresolved == 0)
                    break;

                const auto* id = child.getPropertyPointer (vintor::ids::controllerId);
                if (id == nullptr)
                    continue;

                const auto lanes = lanesOfId.find (id->toString());
                if (lanes == lanesOfId.end() || ! resolved.try_emplace (lanes->first, true).second)
                    continue;

                --unresolved;

                if (child.hasType (vintor::ids::CCVALUE))
                    for (auto lane : lanes->second)
                        values[lane] = (float) child[vintor::ids::controllerValue];
            }

            return values;
        }
    };
}

TrackSnapshot makeTrackSnapshot (const Track& track)
{
    TrackSnapshot snapshot;
    snapshot.midiChannel = track.midiChannel.get();
    snapshot.isMuted = track.isMuted.get();
    snapshot.midiNoteNumber = track.midiNoteNumber.get();
    snapshot.gateLength = track.gateLength.get();
    snapshot.stepLengthPPQ = track.stepLengthPPQ.get();
    snapshot.lastStep = track.lastStep.get();
    snapshot.stepNudge = track.stepNudge.get();
    snapshot.playbackDirection = track.playbackDirection.get();
    snapshot.swing = track.swing.get();

    const Lanes lanes (track);
    snapshot.controllerNumbers = lanes.numbers;
    snapshot.steps.reserve (track.steps.size());

    for (const auto& step : track.steps.getObjects())
    {
        TrackSnapshot::StepValues values;
        values.isEnabled = step->isEnabled.get();
        values.midiNoteNumber = step->midiNoteNumber.get();
        values.gateLength = step->gateLength.get();
        values.velocity = step->velocity.get();
        values.condition = step->condition.get();
        values.rollDurationPPQ = step->rollDurationPPQ.get();
        values.rollStrokeLengthPPQ = step->rollStrokeLength.get().toQuarterNotes();
        values.rollVelocityRamp = step->rollVelocityRamp.get();

        // Lane values only matter for steps that play; a disabled step sends nothing.
        if (values.isEnabled)
            values.laneValues = lanes.valuesOf (*step);

        snapshot.steps.push_back (std::move (values));
    }

    return snapshot;
}

void compile (const Pattern& pattern, vintor::CompiledPattern& record)
{
    record.bpm = (double) pattern.bpm.get();

    const auto& tracks = pattern.tracks.getObjects();

    for (std::size_t k = 0; k < record.tracks.size() && k < tracks.size(); ++k)
        record.tracks[k] = TrackCompiler (makeTrackSnapshot (*tracks[k]), pattern.spec).compile();
}

} // namespace orbo::step_sequencer
