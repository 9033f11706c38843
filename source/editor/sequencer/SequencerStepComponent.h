#pragma once

#include "editor/sequencer/StepComponentBase.h"
#include "ui/AnimatedComponentValue.h"

#include <array>

namespace orbo::vintor
{
    class SequencerGUIState;

    /** One cell of a step row: a click toggles the step (one undo step, selecting its track), a
        drag reports itself so that the row paints the same state over the cells passed, and the
        wheel changes the velocity of an enabled step. It draws the step's state: velocity as a
        dot (covered from the right by a lower probability), modulation bars, the roll length,
        the condition text and the playing highlight; values glide to their new targets. */
    class SequencerStepComponent : public StepComponentBase
    {
    public:
        SequencerStepComponent (std::shared_ptr<step_sequencer::Step> step,
                                std::shared_ptr<step_sequencer::Track> track,
                                SequencerGUIState& guiState,
                                juce::UndoManager& undoManager);
        ~SequencerStepComponent() override;

        /** Writes `isEnabled` through the undo manager (no new transaction) when it differs. */
        void setStepEnabled (bool shouldBeEnabled);

        void mouseEnter (const juce::MouseEvent&) override;
        void mouseExit (const juce::MouseEvent&) override;
        void mouseDown (const juce::MouseEvent&) override;
        void mouseDrag (const juce::MouseEvent&) override;
        void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
        void paint (juce::Graphics&) override;

        /** Emitted on every drag with the step's state after the press toggled it. */
        Signal<bool, const juce::MouseEvent&> dragged;

    private:
        struct Targets
        {
            float velocity, probability;
            std::array<float, 4> modulation;
        };

        Targets readTargets() const;
        void refresh();
        bool isInactive() const;

        SequencerGUIState& guiState;
        juce::UndoManager& undoManager;
        const std::array<int, 5> trackMidiNumbers;
        ui::AnimatedComponentValue<float> velocityValue;
        ui::AnimatedComponentValue<float> probabilityValue;
        std::array<std::unique_ptr<ui::AnimatedComponentValue<float>>, 4> modulationValues;
        Connection stepConnection;
        Connection currentStepConnection;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SequencerStepComponent)
    };
}
