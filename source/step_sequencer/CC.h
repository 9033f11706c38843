#pragma once

#include "core/Identifiers.h"
#include "step_sequencer/ValueLimits.h"

#include <juce_data_structures/juce_data_structures.h>

namespace orbo::step_sequencer
{

/** One controller lane of a track: the MIDI controller its step values are sent on. A lane
    without an identity gets a fresh one (a random UUID) when its object is made, outside the
    undo history. */
class CC
{
public:
    CC (const juce::ValueTree& tree, juce::UndoManager* undo)
        : state (tree), undoManager (undo)
    {
        value_limits::limitStoredNumber (state, vintor::ids::controllerNumber, value_limits::controllerNumber,
                                         value_limits::Reading::integer);
        controllerId.referTo (state, vintor::ids::controllerId, undoManager, {});
        controllerNumber.referTo (state, vintor::ids::controllerNumber, undoManager, 0);

        if (controllerId.get().isEmpty())
            controllerId.setValue (juce::Uuid().toString(), nullptr);
    }

    juce::ValueTree state;
    juce::UndoManager* undoManager;
    juce::CachedValue<juce::String> controllerId;
    juce::CachedValue<int> controllerNumber;
};

} // namespace orbo::step_sequencer
