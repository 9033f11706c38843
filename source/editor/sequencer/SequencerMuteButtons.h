#pragma once

#include "editor/sequencer/SequencerMuteButton.h"
#include "ui/SelectionTracker.h"
#include "ui/theme_system/ThemeHoldingComponent.h"

namespace orbo::vintor
{
    /** The column of mute buttons: a press with any button toggles one, and dragging over the
        others gives them the same state. */
    class SequencerMuteButtons : public ui::theme_system::ThemeHoldingComponent
    {
    public:
        SequencerMuteButtons (const std::vector<std::shared_ptr<step_sequencer::Track>>& tracks, juce::UndoManager& undoManager);
        ~SequencerMuteButtons() override;

        void resized() override;

        const std::vector<std::unique_ptr<SequencerMuteButton>>& getButtons() const noexcept { return buttons; }

    private:
        std::vector<std::unique_ptr<SequencerMuteButton>> buttons;
        ui::SelectionTracker<SequencerMuteButton> tracker;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SequencerMuteButtons)
    };
}
