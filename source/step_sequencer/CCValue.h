/*
 * Binds one step's controller-lane value tree to cached accessors that record changes in the given
 * undo manager. An empty controllerId stays empty; no identity is made for it.
 */
#pragma once

#include "core/Identifiers.h"
#include "step_sequencer/ValueLimits.h"

#include <juce_data_structures/juce_data_structures.h>

namespace orbo::step_sequencer
{

/** A step's value in one controller lane (-1..1), tied to the lane by its `controllerId`. */
class CCValue
{
public:
    CCValue (const juce::ValueTree& tree, juce::UndoManager* undo)
        : state (tree), undoManager (undo)
    {
        // Runs before the cached values refer to the tree, so they read the property after it has
        // been limited.
        value_limits::limitStoredNumber (state, vintor::ids::controllerValue, value_limits::controllerValue,
                                         value_limits::Reading::real);
        controllerId.referTo (state, vintor::ids::controllerId, undoManager, {});
        controllerValue.referTo (state, vintor::ids::controllerValue, undoManager, 0.0f);
    }

    juce::ValueTree state;
    juce::UndoManager* undoManager;
    juce::CachedValue<juce::String> controllerId;
    juce::CachedValue<float> controllerValue;
};

} // namespace orbo::step_sequencer
