#include "step_sequencer/PatternCompiler.h"

#include "step_sequencer/TrackCompiler.h"

namespace orbo::step_sequencer
{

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

    for (const auto& lane : track.ccs.getObjects())
        snapshot.controllerNumbers.push_back (lane->controllerNumber.get());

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
        {
            for (auto number : snapshot.controllerNumbers)
            {
                const auto value = step->getCCValueTree (number);
                values.laneValues.push_back (value.isValid() ? std::optional<float> ((float) value[vintor::ids::controllerValue])
                                                             : std::nullopt);
            }
        }

        snapshot.steps.push_back (std::move (values));
    }

    return snapshot;
}

void compile (const Pattern& pattern, vintor::CompiledPattern& record)
{
    const auto& tracks = pattern.tracks.getObjects();

    for (std::size_t k = 0; k < record.tracks.size() && k < tracks.size(); ++k)
        record.tracks[k] = TrackCompiler (makeTrackSnapshot (*tracks[k]), pattern.spec).compile();
}

} // namespace orbo::step_sequencer
