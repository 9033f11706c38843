#pragma once

#include "core/Signal.h"
#include "step_sequencer/CCValueList.h"
#include "step_sequencer/Condition.h"
#include "step_sequencer/RollStrokeLength.h"

namespace orbo::step_sequencer
{

/** One step of a track: whether and how it plays, its roll and its controller-lane values.
    `changed` is emitted for any property change of the step or of its lane values. */
class Step : private juce::ValueTree::Listener
{
public:
    Step (const juce::ValueTree& tree, juce::UndoManager* undo);
    ~Step() override;

    /** The `controllerId` of the track's lane with this controller number, or empty. */
    juce::String getControllerId (int controllerNumber) const;

    /** This step's `CCVALUE` for the lane with this controller number, or an invalid tree. */
    juce::ValueTree getCCValueTree (int controllerNumber) const;

    juce::ValueTree state;
    juce::UndoManager* undoManager;

    juce::CachedValue<bool> isEnabled;
    juce::CachedValue<int> midiNoteNumber;
    juce::CachedValue<double> gateLength;
    juce::CachedValue<float> velocity;
    juce::CachedValue<Condition> condition;
    juce::CachedValue<double> rollDurationPPQ;
    juce::CachedValue<RollStrokeLength> rollStrokeLength;
    juce::CachedValue<float> rollVelocityRamp;
    CCValueList ccValues;

    bool isCurrentStep = false;     // set by the sequencer editor while this step plays
    orbo::Signal<> changed;
    orbo::Signal<> currentStepChanged;

    /** The condition of a step without one: "PROB" at probability 1, which always plays. */
    static Condition defaultCondition() noexcept;

private:
    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;
};

} // namespace orbo::step_sequencer
