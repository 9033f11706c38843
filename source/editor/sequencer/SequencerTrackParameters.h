#pragma once

#include "step_sequencer/Track.h"
#include "ui/theme_system/ThemeHoldingComponent.h"

namespace orbo::vintor
{
    class SequencerGUIState;

    /** A track's row of controls in the track colour: direction, step length, swing and nudge,
        on the grid's columns. */
    class SequencerTrackParameters : public ui::theme_system::ThemeHoldingComponent
    {
    public:
        SequencerTrackParameters (SequencerGUIState& guiState, std::shared_ptr<step_sequencer::Track> track, juce::UndoManager& undoManager);
        ~SequencerTrackParameters() override;

        void resized() override;

        /** Direction, step length, swing and nudge, in this order. */
        std::vector<std::unique_ptr<juce::Component>> controls;
    };
}
