#pragma once

#include "editor/sequencer/SequencerTrackLaneSelectionButton.h"
#include "step_sequencer/PatternSpec.h"
#include "ui/DesiredSize.h"
#include "ui/SelectionTracker.h"
#include "ui/theme_system/ThemeHoldingComponent.h"

#include <array>

namespace orbo::vintor
{
    class SequencerGUIState;

    /** Eight adjoining buttons that choose the lane the editor shows under the steps. A press with
        any mouse button (or Return on the highlighted one) selects the lane; the selector follows
        the selection made anywhere else. */
    class SequencerTrackLaneSelector : public ui::theme_system::ThemeHoldingComponent,
                                       public ui::DesiredSize
    {
    public:
        SequencerTrackLaneSelector (step_sequencer::PatternSpec patternSpec, SequencerGUIState& guiState);
        ~SequencerTrackLaneSelector() override;

        /** Shows a lane as selected without writing the selection; a lane outside 0..7 shows none. */
        void selectLane (TrackLane lane, juce::NotificationType notification);

        void resized() override;
        juce::Rectangle<float> getDesiredSize() override;

        /** The bounds of the button of the selected lane in the selector, or nothing for a lane
            outside the eight. */
        std::optional<juce::Rectangle<int>> getSelectedButtonBounds() const;

        SequencerTrackLaneSelectionButton& getButton (TrackLane lane) { return *buttons[(std::size_t) lane]; }

    private:
        SequencerGUIState& guiState;
        const step_sequencer::PatternSpec patternSpec;
        std::array<std::unique_ptr<SequencerTrackLaneSelectionButton>, 8> buttons;
        ui::SelectionTracker<SequencerTrackLaneSelectionButton> tracker;
        Connection laneConnection;
        Connection itemSelectedConnection;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SequencerTrackLaneSelector)
    };
}
