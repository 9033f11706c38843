#pragma once

#include "step_sequencer/CC.h"
#include "step_sequencer/ModelObjectList.h"

namespace orbo::step_sequencer
{

/** The controller lanes (`CC` children) of a track. */
class CCList : public ModelObjectList<CC, juce::UndoManager*>
{
public:
    CCList (const juce::ValueTree& trackTree, juce::UndoManager* undo)
        : ModelObjectList (trackTree, vintor::ids::CC, unlimited, undo) {}

    /** Appends a lane for the controller number unless the track already has one (outside the
        undo history). */
    void addControllerIfMissing (int controllerNumber)
    {
        // Only a lane counts: another child naming the number (a step from a hand-made file) would
        // otherwise have a lane appended each time the sequence is built.
        for (const auto& child : parent)
            if (child.hasType (vintor::ids::CC) && child[vintor::ids::controllerNumber] == juce::var (controllerNumber))
                return;

        juce::ValueTree lane (vintor::ids::CC);
        lane.setProperty (vintor::ids::controllerNumber, controllerNumber, nullptr);
        parent.appendChild (lane, nullptr);
    }
};

} // namespace orbo::step_sequencer
