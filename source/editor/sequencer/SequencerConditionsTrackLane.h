#pragma once

#include "editor/sequencer/SequencerGridValueSpinner.h"
#include "editor/sequencer/SequencerTrackLaneBase.h"
#include "editor/sequencer/StepModulationComponent.h"

namespace orbo::vintor
{
    /** The index in the condition chooser's list of a condition's name, or -1 (kind 0, or a pair
        that the list does not offer). */
    int conditionToChoiceIndex (const step_sequencer::Condition& condition);

    /** A step's condition chooser over its probability bar (shown only for "PROB"); both only
        while the step plays. */
    class StepConditionComponent : public StepComponentBase
    {
    public:
        StepConditionComponent (std::shared_ptr<step_sequencer::Step> step, std::shared_ptr<step_sequencer::Track> track,
                                SequencerGUIState& guiState, juce::UndoManager& undoManager);
        ~StepConditionComponent() override;

        void resized() override;

        SequencerGridValueSpinner conditionChooser;
        StepModulationComponent probabilityBar;

    private:
        void refresh();
        void updateVisibility();
        void textToCondition();

        Connection stepConnection;
        Connection trackConnection;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StepConditionComponent)
    };

    /** The conditions lane: per step when it plays (probability, first loop, not the first, or
        loop w of every o). */
    class SequencerConditionsTrackLane : public SequencerTrackLaneBase
    {
    public:
        SequencerConditionsTrackLane (std::shared_ptr<step_sequencer::Track> track, SequencerGUIState& guiState, juce::UndoManager& undoManager);
        ~SequencerConditionsTrackLane() override;

        void resized() override { layOut (stepComponents); }

        const std::list<std::unique_ptr<StepConditionComponent>>& getStepComponents() const noexcept { return stepComponents; }

    private:
        std::list<std::unique_ptr<StepConditionComponent>> stepComponents;
        Connection trackConnection;
        std::vector<Connection> dragConnections;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SequencerConditionsTrackLane)
    };
}
