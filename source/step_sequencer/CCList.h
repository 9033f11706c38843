#pragma once

#include "core/SharedValueTreeObjectList.h"
#include "step_sequencer/CC.h"

namespace orbo::step_sequencer
{

/** The controller lanes (`CC` children) of a track. */
class CCList : public orbo::SharedValueTreeObjectList<CC>
{
public:
    CCList (const juce::ValueTree& trackTree, juce::UndoManager* undo)
        : SharedValueTreeObjectList (trackTree), undoManager (undo)
    {
        rebuildObjects();
    }

    ~CCList() override = default;

    bool isSuitableType (const juce::ValueTree& child) const override { return child.hasType (vintor::ids::CC); }

    ObjectPtr createNewObject (const juce::ValueTree& child) override
    {
        return std::make_shared<CC> (child, undoManager);
    }

    /** Appends a lane for the controller number unless the track already has one (outside the
        undo history). */
    void addControllerIfMissing (int controllerNumber)
    {
        for (const auto& child : parent)
        {
            if (child[vintor::ids::controllerNumber] == juce::var (controllerNumber))
            {
                if (child.hasType (vintor::ids::CC))
                    return;

                break;
            }
        }

        juce::ValueTree lane (vintor::ids::CC);
        lane.setProperty (vintor::ids::controllerNumber, controllerNumber, nullptr);
        parent.appendChild (lane, nullptr);
    }

private:
    juce::UndoManager* undoManager;
};

} // namespace orbo::step_sequencer
