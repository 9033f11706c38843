#pragma once

#include "editor/sequencer/SequencerTrackLaneBase.h"
#include "editor/sequencer/StepModulationComponent.h"

namespace orbo::vintor
{
    /** The velocity lane and the modulation lanes M1 to M4: one value bar per step. A stroke from
        a press across the columns sets each bar passed to the pointer's height, in one undo
        transaction. */
    class SequencerModulationTrackLane : public SequencerTrackLaneBase
    {
    public:
        SequencerModulationTrackLane (TrackLane trackLane,
                                      std::shared_ptr<step_sequencer::Track> track,
                                      StepModulationComponent::Getter getter,
                                      StepModulationComponent::Setter setter,
                                      SequencerGUIState& guiState,
                                      juce::UndoManager& undoManager);
        ~SequencerModulationTrackLane() override;

        void resized() override { layOut (stepComponents); }

        const std::list<std::unique_ptr<StepModulationComponent>>& getStepComponents() const noexcept { return stepComponents; }

        /** A modulation lane's value of a step as the lane shows it: its controller value within
            -1..1 (0 for NaN), or 0 without one. */
        static float getStepControllerValue (const step_sequencer::Step& step, int controllerNumber);

        /** Writes a step's controller value through the step's undo manager. A step without the
            lane's value gets one; a track without that controller lane gets nothing. */
        static void setStepControllerValue (step_sequencer::Step& step, int controllerNumber, float value);

    private:
        std::list<std::unique_ptr<StepModulationComponent>> stepComponents;
        StepModulationComponent::Getter getter;
        StepModulationComponent::Setter setter;
        Connection trackConnection;
        std::vector<Connection> dragConnections;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SequencerModulationTrackLane)
    };
}
