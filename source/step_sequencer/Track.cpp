/*
 * Builds the model of one track over its ValueTree. The constructor first brings each stored
 * property within its limits, then binds the cached values with their defaults, completes the
 * steps to the pattern layout and only then starts listening. On each property change of the
 * track's own tree, the listener refreshes every cached value before emitting `changed`.
 */
#include "step_sequencer/Track.h"

#include "step_sequencer/NoteLength.h"
#include "step_sequencer/ValueLimits.h"

namespace orbo::step_sequencer
{

Track::Track (const juce::ValueTree& tree, PatternSpec patternSpec, juce::UndoManager* undo)
    : state (tree),
      undoManager (undo),
      spec (patternSpec),
      ccs (state, undoManager),
      steps (state, spec.numSteps, undoManager),
      index (state)
{
    using namespace vintor;
    using namespace value_limits;
    const auto real = Reading::real, integer = Reading::integer;
    // The last step may be -1 or a step index of the layout; with 16 steps, stored values are
    // limited to -1..15.
    const Range lastStepRange { -1.0, (double) spec.numSteps - 1.0 };

    // Limiting runs before the cached values refer to the properties, so their first reads already
    // see in-range values.
    limitStoredFlag (state, ids::isMuted);
    limitStoredNumber (state, ids::midiChannel, value_limits::midiChannel, integer);
    limitStoredNumber (state, ids::midiNoteNumber, trackNoteNumber, integer);
    limitStoredNumber (state, ids::gateLength, trackGateLength, real);
    limitStoredNumber (state, ids::stepLengthPPQ, stepLength, real);
    limitStoredNumber (state, ids::lastStep, lastStepRange, integer);
    limitStoredNumber (state, ids::stepNudge, value_limits::stepNudge, integer);
    limitStoredNumber (state, ids::playbackDirection, value_limits::playbackDirection, integer, Beyond::removed);
    limitStoredNumber (state, ids::swing, value_limits::swing, real);

    name.referTo (state, ids::name, undoManager, {});
    midiChannel.referTo (state, ids::midiChannel, undoManager, 1);
    isMuted.referTo (state, ids::isMuted, undoManager, false);
    midiNoteNumber.referTo (state, ids::midiNoteNumber, undoManager, 0);
    gateLength.referTo (state, ids::gateLength, undoManager, 0.125);
    stepLengthPPQ.referTo (state, ids::stepLengthPPQ, undoManager, parseNoteLength ("1/16").toQuarterNotes());
    lastStep.referTo (state, ids::lastStep, undoManager, (int) spec.numSteps - 1);
    stepNudge.referTo (state, ids::stepNudge, undoManager, 0);
    playbackDirection.referTo (state, ids::playbackDirection, undoManager, 0);
    swing.referTo (state, ids::swing, undoManager, 0.0);

    // Appended without an undo manager, so completing the track is no undoable edit; a track with
    // 12 `STEP` children in a 16-step layout gets 4 empty ones.
    while (steps.size() < spec.numSteps)
        state.appendChild (juce::ValueTree (ids::STEP), nullptr);

    // Added last, so the constructor's own limiting writes do not emit `changed`.
    state.addListener (this);
}

Track::~Track()
{
    state.removeListener (this);
}

void Track::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier&)
{
    // Listeners also hear of changes below the track, such as step edits; those are skipped here.
    if (tree != state)
        return;

    // The cached values listen to the tree too, but may hear of the change after this listener
    // (an undo, a paste or a load writes the tree directly): the slots must read the new values.
    name.forceUpdateOfCachedValue();
    midiChannel.forceUpdateOfCachedValue();
    isMuted.forceUpdateOfCachedValue();
    midiNoteNumber.forceUpdateOfCachedValue();
    gateLength.forceUpdateOfCachedValue();
    stepLengthPPQ.forceUpdateOfCachedValue();
    lastStep.forceUpdateOfCachedValue();
    stepNudge.forceUpdateOfCachedValue();
    playbackDirection.forceUpdateOfCachedValue();
    swing.forceUpdateOfCachedValue();

    changed.emit();
}

} // namespace orbo::step_sequencer
