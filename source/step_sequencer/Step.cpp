#include "step_sequencer/Step.h"

#include "step_sequencer/ValueLimits.h"

namespace orbo::step_sequencer
{

Condition Step::defaultCondition() noexcept
{
    Condition c;
    c.kind = Condition::probabilityKind;
    return c;
}

Step::Step (const juce::ValueTree& tree, juce::UndoManager* undo)
    : state (tree),
      undoManager (undo),
      ccValues (state, undoManager)
{
    using namespace vintor;
    using namespace value_limits;
    limitStoredFlag (state, ids::isEnabled);
    limitStoredNumber (state, ids::midiNoteNumber, stepNoteNumber, Reading::integer);
    limitStoredNumber (state, ids::gateLength, stepGateLength, Reading::real);
    limitStoredNumber (state, ids::velocity, value_limits::velocity, Reading::real);
    limitStoredNumber (state, ids::rollDurationPPQ, rollDuration, Reading::real);
    limitStoredNumber (state, ids::rollVelocityRamp, value_limits::rollVelocityRamp, Reading::real);

    // A condition text too long or too deep to be parsed reads as a new Condition; it gives way to
    // that condition's own text, so that a saved state does not carry on megabytes that the next
    // load would have to refuse.
    if (const auto* stored = state.getPropertyPointer (ids::condition))
        if (! Condition::isWithinParseBounds (stored->toString()))
            state.setProperty (ids::condition, Condition().toJson(), nullptr);

    isEnabled.referTo (state, ids::isEnabled, undoManager, false);
    midiNoteNumber.referTo (state, ids::midiNoteNumber, undoManager, -1);
    gateLength.referTo (state, ids::gateLength, undoManager, -1.0);
    velocity.referTo (state, ids::velocity, undoManager, 100.0f / 127.0f);
    condition.referTo (state, ids::condition, undoManager, defaultCondition());
    rollDurationPPQ.referTo (state, ids::rollDurationPPQ, undoManager, 0.0);
    rollStrokeLength.referTo (state, ids::rollStrokeLength, undoManager, RollStrokeLength());
    rollVelocityRamp.referTo (state, ids::rollVelocityRamp, undoManager, 0.0f);

    state.addListener (this);
}

Step::~Step()
{
    state.removeListener (this);
}

juce::String Step::getControllerId (int controllerNumber) const
{
    for (const auto& child : state.getParent())
        if (child[vintor::ids::controllerNumber] == juce::var (controllerNumber))
            return child.hasType (vintor::ids::CC) ? child[vintor::ids::controllerId].toString() : juce::String();

    return {};
}

juce::ValueTree Step::getCCValueTree (int controllerNumber) const
{
    const auto id = getControllerId (controllerNumber);

    if (id.isEmpty())
        return {};

    const auto value = state.getChildWithProperty (vintor::ids::controllerId, id);
    return value.hasType (vintor::ids::CCVALUE) ? value : juce::ValueTree();
}

void Step::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    if (tree != state && ! tree.isAChildOf (state))
        return;

    // The cached values listen to the tree too, but may hear of the change after this listener
    // (an undo, a paste or a load writes the tree directly): the slots must read the new values.
    // The condition is parsed from its text, so it is read again only when its own text changed,
    // not for every velocity drag or lane value of the step.
    if (tree == state)
    {
        isEnabled.forceUpdateOfCachedValue();
        midiNoteNumber.forceUpdateOfCachedValue();
        gateLength.forceUpdateOfCachedValue();
        velocity.forceUpdateOfCachedValue();
        rollDurationPPQ.forceUpdateOfCachedValue();
        rollStrokeLength.forceUpdateOfCachedValue();
        rollVelocityRamp.forceUpdateOfCachedValue();

        if (property == vintor::ids::condition)
            condition.forceUpdateOfCachedValue();
    }

    changed.emit();
}

} // namespace orbo::step_sequencer
