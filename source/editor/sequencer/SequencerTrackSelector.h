#pragma once

#include "editor/sequencer/TrackButtonColumn.h"
#include "step_sequencer/Sequence.h"
#include "ui/Button.h"
#include "ui/SelectionTracker.h"
#include "ui/theme_system/ThemeHoldingComponent.h"
#include "ui/themes/vintor/PopupMenuLookAndFeel.h"

namespace orbo::vintor
{
    class SequencerGUIState;

    namespace detail
    {
        /** A track's selector button, lettered with the track's first character. A popup click
            offers "Clear", which empties every step of the track in one undo step. */
        class TrackSelectorButton : public ui::Button
        {
        public:
            TrackSelectorButton (std::shared_ptr<step_sequencer::Track> track);
            ~TrackSelectorButton() override;

            void clicked() override {}
            void clicked (const juce::ModifierKeys& modifiers) override;

            /** Turns every step of the track off and back to its defaults and removes its lane
                values, as one undo transaction; the track's own settings stay. */
            static void clearTrack (step_sequencer::Track& track);

            const std::shared_ptr<step_sequencer::Track> track;

        private:
            ui::themes::vintor::PopupMenuLookAndFeel popupMenuLookAndFeel;

            JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TrackSelectorButton)
        };
    }

    /** The column of track selector buttons: a left press selects the track in the editor
        selection (not undoable), which the column follows in turn. */
    class SequencerTrackSelector : public ui::theme_system::ThemeHoldingComponent
    {
    public:
        SequencerTrackSelector (step_sequencer::Sequence& sequence, SequencerGUIState& guiState);
        ~SequencerTrackSelector() override;

        /** Shows a track as selected; an empty pointer changes nothing. */
        void selectTrack (std::shared_ptr<step_sequencer::Track> track, juce::NotificationType notification);

        void resized() override;

        const std::vector<std::unique_ptr<detail::TrackSelectorButton>>& getButtons() const noexcept { return buttons; }

    private:
        SequencerGUIState& guiState;
        std::vector<std::unique_ptr<detail::TrackSelectorButton>> buttons;
        ui::SelectionTracker<detail::TrackSelectorButton> tracker;
        Connection selectedTrackConnection;
        Connection itemSelectedConnection;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SequencerTrackSelector)
    };

}
