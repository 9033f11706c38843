#pragma once

#include "core/Signal.h"
#include "step_sequencer/Track.h"
#include "ui/Button.h"

namespace orbo::vintor
{
    /** A track's mute toggle, following the track's `isMuted`. A press begins an undo transaction
        that the writes of the whole press-and-drag over the column join; the selection tracker
        sets the state, which writes it. */
    class SequencerMuteButton : public ui::Button
    {
    public:
        SequencerMuteButton (std::shared_ptr<step_sequencer::Track> track, juce::UndoManager& undoManager);
        ~SequencerMuteButton() override;

        /** Sets the toggle state with click and state notifications, so the click writes it. */
        void setSelected (bool shouldBeSelected) override;

        void mouseDown (const juce::MouseEvent&) override;

        const std::shared_ptr<step_sequencer::Track> track;

    private:
        void writeMuted();
        void refresh();

        juce::UndoManager& undoManager;
        Connection trackConnection;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SequencerMuteButton)
    };
}
