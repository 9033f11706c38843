#pragma once

#include "step_sequencer/CCList.h"
#include "step_sequencer/ChildIndexCache.h"
#include "step_sequencer/PatternSpec.h"
#include "step_sequencer/StepList.h"

namespace orbo::step_sequencer
{

/** One track of a pattern: its timing and MIDI settings, its controller lanes and its steps.
    A track with fewer steps than the pattern layout is completed with empty steps, outside the
    undo history. `changed` is emitted for property changes of the track itself (not its steps). */
class Track : private juce::ValueTree::Listener
{
public:
    Track (const juce::ValueTree& tree, PatternSpec spec, juce::UndoManager* undo);
    ~Track() override;

    /** The track's index among its pattern's children. */
    int getIndex() const { return index.get(); }

    juce::ValueTree state;
    juce::UndoManager* undoManager;
    const PatternSpec spec;

    juce::CachedValue<juce::String> name;
    juce::CachedValue<int> midiChannel;
    juce::CachedValue<bool> isMuted;
    juce::CachedValue<int> midiNoteNumber;
    juce::CachedValue<double> gateLength;
    juce::CachedValue<double> stepLengthPPQ;
    juce::CachedValue<int> lastStep;
    juce::CachedValue<int> stepNudge;
    juce::CachedValue<int> playbackDirection;
    juce::CachedValue<double> swing;
    CCList ccs;
    StepList steps;

    orbo::Signal<> changed;

private:
    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;

    ChildIndexCache index;
};

} // namespace orbo::step_sequencer
