#pragma once

#include "core/Signal.h"
#include "step_sequencer/Track.h"
#include "ui/DesiredSize.h"
#include "ui/theme_system/ThemeHoldingComponent.h"

#include <memory>

namespace orbo::vintor
{
    class SequencerGUIState;

    /** The handle after a track's last step: dragging it sets the track's `lastStep` (the row
        decides which column the pointer is over). A press begins the drag's undo transaction
        and selects the track. */
    class SequencerLastStepIndicatorComponent : public ui::theme_system::ThemeHoldingComponent,
                                                public ui::DesiredSize
    {
    public:
        SequencerLastStepIndicatorComponent (juce::UndoManager& undoManager,
                                             std::shared_ptr<step_sequencer::Track> track,
                                             SequencerGUIState& guiState);
        ~SequencerLastStepIndicatorComponent() override;

        void mouseEnter (const juce::MouseEvent&) override;
        void mouseDown (const juce::MouseEvent&) override;
        void mouseDrag (const juce::MouseEvent&) override;
        void paint (juce::Graphics&) override;
        juce::Rectangle<float> getDesiredSize() override { return { 0.0f, 0.0f, 7.0f, 38.0f }; }

        Signal<const juce::MouseEvent&> dragged;

    private:
        juce::UndoManager& undoManager;
        const std::shared_ptr<step_sequencer::Track> track;
        SequencerGUIState& guiState;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SequencerLastStepIndicatorComponent)
    };
}
