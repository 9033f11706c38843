#pragma once

#include "editor/sequencer/SequencerGridComboBox.h"
#include "editor/sequencer/SequencerGridValueSpinner.h"
#include "editor/sequencer/SequencerTrackLaneBase.h"
#include "editor/sequencer/StepComponentBase.h"

namespace orbo::vintor
{
    /** A step's roll: its length in quarter notes (0 is no roll), the stroke length of the
        repeats and the velocity ramp across them. The length shows while the step plays, the
        other two while it has a roll. */
    class StepRollComponent : public StepComponentBase
    {
    public:
        StepRollComponent (std::shared_ptr<step_sequencer::Step> step, std::shared_ptr<step_sequencer::Track> track,
                           SequencerGUIState& guiState, juce::UndoManager& undoManager);
        ~StepRollComponent() override;

        void resized() override;
        void updateVisibility();

        SequencerGridValueSpinner durationSpinner;
        SequencerGridComboBox strokeLengthChooser;
        SequencerGridValueSpinner rampSpinner;

    private:
        void refresh();
        void strokeLengthChosen();

        juce::UndoManager& undoManager;
        Connection stepConnection;
        Connection trackConnection;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StepRollComponent)
    };

    /** The roll lane: per step the roll's length, stroke length and velocity ramp. */
    class SequencerRollTrackLane : public SequencerTrackLaneBase
    {
    public:
        SequencerRollTrackLane (std::shared_ptr<step_sequencer::Track> track, SequencerGUIState& guiState, juce::UndoManager& undoManager);
        ~SequencerRollTrackLane() override;

        void resized() override { layOut (stepComponents); }

        const std::list<std::unique_ptr<StepRollComponent>>& getStepComponents() const noexcept { return stepComponents; }

    private:
        std::list<std::unique_ptr<StepRollComponent>> stepComponents;
        Connection trackConnection;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SequencerRollTrackLane)
    };
}
