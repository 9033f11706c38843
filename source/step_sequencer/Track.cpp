#include "step_sequencer/Track.h"

#include "step_sequencer/NoteLength.h"

namespace orbo::step_sequencer
{

Track::Track (const juce::ValueTree& tree, PatternSpec patternSpec, juce::UndoManager* undo)
    : state (tree),
      undoManager (undo),
      spec (patternSpec),
      ccs (state, undoManager),
      steps (state, spec.numSteps, undoManager)
{
    using namespace vintor;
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

    while (steps.size() < spec.numSteps)
        state.appendChild (juce::ValueTree (ids::STEP), nullptr);

    const auto parentTree = state.getParent();
    listenedTree = parentTree.isValid() ? parentTree : state;
    listenedTree.addListener (this);
}

Track::~Track()
{
    listenedTree.removeListener (this);
}

int Track::getIndex() const
{
    if (cachedIndex == -1)
        cachedIndex = state.getParent().indexOf (state);

    return cachedIndex;
}

void Track::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier&)
{
    if (tree == state)
        changed.emit();
}

void Track::valueTreeChildAdded (juce::ValueTree& parent, juce::ValueTree&)
{
    if (parent == listenedTree && listenedTree != state)
        cachedIndex = -1;
}

void Track::valueTreeChildRemoved (juce::ValueTree& parent, juce::ValueTree&, int)
{
    if (parent == listenedTree && listenedTree != state)
        cachedIndex = -1;
}

void Track::valueTreeChildOrderChanged (juce::ValueTree& parent, int, int)
{
    if (parent == listenedTree && listenedTree != state)
        cachedIndex = -1;
}

} // namespace orbo::step_sequencer
