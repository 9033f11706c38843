/*
 * Implements the column of track buttons and their clear action. One button per track of the
 * sequence's active pattern is built at construction and registered with an exclusive tracker that
 * selects on a left press; the press writes the track into the GUI state, and
 * selectedTrackIndexChanged brings the selection back through selectTrack. A popup click on a
 * button opens a one-item menu whose action clears that track's steps.
 */
#include "editor/sequencer/SequencerTrackSelector.h"

#include "core/Identifiers.h"
#include "editor/sequencer/InstallTrackTheme.h"
#include "editor/sequencer/SequencerGUIState.h"
#include "ui/IsPopupMenuClick.h"

namespace orbo::vintor
{
    namespace detail
    {
        // The letter is taken from the name once here; a later rename does not change it.
        TrackSelectorButton::TrackSelectorButton (std::shared_ptr<step_sequencer::Track> trackToUse)
            : ui::Button (ui::ButtonKind (4), trackToUse->name.get().substring (0, 1)),
              track (std::move (trackToUse)),
              popupMenuLookAndFeel (ui::themes::vintor::PopupMenuKind (0), *this)
        {
        }

        TrackSelectorButton::~TrackSelectorButton() = default;

        void TrackSelectorButton::clicked (const juce::ModifierKeys& modifiers)
        {
            // Ordinary clicks do nothing here; selection comes from the tracker's mouse-down
            // handling.
            if (! ui::isPopupMenuClick (modifiers))
                return;

            juce::PopupMenu menu;
            menu.setLookAndFeel (&popupMenuLookAndFeel);

            // The menu is shown asynchronously, so the action checks the SafePointer in case the
            // button was deleted while the menu was open.
            juce::Component::SafePointer<TrackSelectorButton> safeThis (this);
            juce::PopupMenu::Item clear (juce::translate ("Clear"));
            clear.itemID = -1;
            clear.isTicked = true;
            clear.action = [safeThis]
            {
                if (safeThis != nullptr)
                    clearTrack (*safeThis->track);
            };
            menu.addItem (std::move (clear));

            // Opens at the mouse position, given as a zero-size target area, rather than at the
            // button's edge.
            const auto mouse = juce::Desktop::getInstance().getMainMouseSource().getScreenPosition().roundToInt();
            menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (this)
                                                          .withTargetScreenArea ({ mouse.x, mouse.y, 0, 0 }));
        }

        void TrackSelectorButton::clearTrack (step_sequencer::Track& track)
        {
            // With no undo manager the clear still runs but records nothing to undo.
            auto* undoManager = track.undoManager;

            if (undoManager != nullptr)
                undoManager->beginNewTransaction();

            for (auto step : track.state)
            {
                // Only STEP children are cleared; other children of the track state are left
                // alone.
                if (! step.hasType (ids::STEP))
                    continue;

                // Every property of the step is removed within the transaction begun above; the
                // child loop below walks backwards so a removal never shifts a child not yet
                // visited.
                step.removeAllProperties (undoManager);

                // The lane values go with their steps, so that cleared tracks leave nothing behind
                // in saved states and presets.
                for (int i = step.getNumChildren(); --i >= 0;)
                    if (step.getChild (i).hasType (ids::CCVALUE))
                        step.removeChild (i, undoManager);
            }
        }
    }

    SequencerTrackSelector::SequencerTrackSelector (step_sequencer::Sequence& sequence, SequencerGUIState& guiStateToUse)
        : guiState (guiStateToUse),
          tracker (*this, ui::SelectionExclusivity::exclusive, ui::KeyboardSelectMode::moveHighlight, ui::MouseHoverMode::highlightOnHover,
                   ui::MouseClickSelectMode::selectOnMouseDown, ui::MouseButtonSelectMode::leftButtonOnly)
    {
        // Follows a selection made anywhere, without notification, so following is not reported as
        // a new press.
        selectedTrackConnection = guiState.selectedTrackIndexChanged.connect ([this] (int)
        {
            selectTrack (guiState.getActivePatternTrack(), juce::dontSendNotification);
        });

        itemSelectedConnection = tracker.itemSelected.connect ([this] (detail::TrackSelectorButton& button)
        {
            // Writes the pressed track into the GUI state; the column then updates through the
            // connection above.
            if (button.track != nullptr)
                guiState.selectTrack (button.track);
        });

        // With no active pattern no buttons are made, and nothing here rebuilds the column if the
        // pattern changes later.
        if (auto pattern = sequence.getActivePattern())
        {
            for (const auto& track : pattern->tracks.getObjects())
            {
                auto& button = *buttons.emplace_back (std::make_unique<detail::TrackSelectorButton> (track));
                button.setTooltip (juce::translate ("Select the ") + track->name.get() + juce::translate (" track"));
                installTrackTheme (button, track->getIndex());
                addAndMakeVisible (button, -1);
                tracker.add (button);
            }
        }

        // Shows the track already selected at construction.
        selectTrack (guiState.getActivePatternTrack(), juce::dontSendNotification);
    }

    SequencerTrackSelector::~SequencerTrackSelector()
    {
        selectedTrackConnection.disconnect();
        itemSelectedConnection.disconnect();
    }

    void SequencerTrackSelector::selectTrack (std::shared_ptr<step_sequencer::Track> track, juce::NotificationType notification)
    {
        if (track == nullptr)
            return;

        // Each button is set rather than toggled, so a track not in the column leaves every button
        // deselected.
        for (auto* button : tracker.getItems())
            tracker.select (*button, button->track == track, notification);
    }

    void SequencerTrackSelector::resized()
    {
        layOutTrackButtonColumn (buttons, getWidth(), getHeight());
    }
}
