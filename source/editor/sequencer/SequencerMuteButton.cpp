/*
 * A track's mute toggle kept in step with the track's isMuted. A click, or a tracker-driven
 * setSelected, runs onClick, which writes the toggle state to the track through the undo manager.
 * A track change runs refresh, which shows the stored state without notification, so a shown
 * change is never written back. Each press begins a new undo transaction.
 */
#include "editor/sequencer/SequencerMuteButton.h"

#include "core/Identifiers.h"
#include "editor/TrackTheme.h"
#include "ui/IconKind.h"

namespace orbo::vintor
{
    namespace
    {
        // The icon shows the muted state; the same choice is made at construction and on every
        // refresh.
        ui::IconKind iconFor (bool muted) { return muted ? ui::IconKind (35) : ui::IconKind (34); }
    }

    SequencerMuteButton::SequencerMuteButton (std::shared_ptr<step_sequencer::Track> trackToUse, juce::UndoManager& undoManagerToUse)
        : ui::Button (ui::ButtonKind (4), {}, ui::IconKind (34)),
          track (std::move (trackToUse)),
          undoManager (undoManagerToUse)
    {
        // Any track change, undo included, updates the toggle and icon.
        trackConnection = track->changed.connect ([this] { refresh(); });
        setTheme (makeAccentTheme (ui::ColourKind::Red));
        setTooltip (juce::translate ("Mute the ") + track->name.get()
                    + juce::translate (" track. Click-drag vertically to mute / unmute multiple tracks"));
        onClick = [this] { writeMuted(); };
        setIcon (iconFor (track->isMuted.get()));
        setToggleState (track->isMuted.get(), juce::dontSendNotification);
    }

    SequencerMuteButton::~SequencerMuteButton()
    {
        trackConnection.disconnect();
    }

    void SequencerMuteButton::setSelected (bool shouldBeSelected)
    {
        // Sending the notification runs onClick, so a state set by dragging over the button is
        // written to the track.
        setToggleState (shouldBeSelected, juce::sendNotification);
    }

    void SequencerMuteButton::mouseDown (const juce::MouseEvent& event)
    {
        // A press opens its own undo step (the mutes of the drag join it), so that undoing a
        // mute never also reverts an unrelated edit made before.
        undoManager.beginNewTransaction();
        ui::Button::mouseDown (event);
    }

    void SequencerMuteButton::writeMuted()
    {
        const auto muted = getToggleState();

        // Writing only on a real difference, or when the property is missing, keeps a repeated
        // state out of the undo history.
        if (muted != track->isMuted.get() || ! track->state.hasProperty (ids::isMuted))
            track->isMuted.setValue (muted, &undoManager);
    }

    void SequencerMuteButton::refresh()
    {
        // Without notification, onClick does not run here, so refreshing never writes back to the
        // track.
        setToggleState (track->isMuted.get(), juce::dontSendNotification);
        setIcon (iconFor (track->isMuted.get()));
    }
}
