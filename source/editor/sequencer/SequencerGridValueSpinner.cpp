/*
 * Grid-cell spinners that show a track value and write the user's changes back to the track's
 * state through the undo manager. The base class repaints when the track selection or the track
 * changes, because its outline depends on both. It also begins one undo transaction per drag.
 * followProperty ties the spinner to one tree property: a user change goes through onValueChange
 * into the tree, and refreshFromProperty brings the stored value back without writing. The swing
 * subclass uses followProperty and refreshes on every track change; the nudge subclass reads and
 * writes the track's stepNudge directly and does the same refresh itself.
 */
#include "editor/sequencer/SequencerGridValueSpinner.h"

#include "core/Identifiers.h"
#include "editor/sequencer/NumberTexts.h"
#include "editor/sequencer/SequencerGUIState.h"
#include "ui/DeriveColour.h"
#include "ui/FiniteInRange.h"

#include <cmath>

namespace orbo::vintor
{
    SequencerGridValueSpinner::SequencerGridValueSpinner (std::shared_ptr<step_sequencer::Track> trackToUse,
                                                          SequencerGUIState& guiStateToUse,
                                                          juce::UndoManager& undoManagerToUse)
        : ui::ValueSpinner ({}),
          track (std::move (trackToUse)),
          guiState (guiStateToUse),
          undoManager (undoManagerToUse)
    {
        // The outline colour depends on whether this track is the active one, so any change of the
        // selected index must repaint it.
        selectionConnection = guiState.selectedTrackIndexChanged.connect ([this] (int) { repaint(); });
        // A track change can flip its mute state, which dims the outline, so it also repaints.
        trackConnection = track->changed.connect ([this] { repaint(); });
        valueLabel.setColourKind (ui::ColourKind::Accent);
        textEntryEnabled = false;
        setButtonsVisible (false);
        // Every drag starts a fresh transaction, so all the values written during one drag undo as
        // a single step rather than merging with an earlier edit.
        onDragStart = [this] { undoManager.beginNewTransaction(); };
    }

    SequencerGridValueSpinner::~SequencerGridValueSpinner()
    {
        // Both connections capture this, so they are cut before the spinner goes away.
        selectionConnection.disconnect();
        trackConnection.disconnect();
    }

    void SequencerGridValueSpinner::followProperty (juce::ValueTree tree, const juce::Identifier& property, double defaultValue)
    {
        followedTree = tree;
        followedProperty = property;
        followedDefault = defaultValue;

        // Each followProperty call replaces this handler, so a spinner follows at most one
        // property at a time.
        onValueChange = [this]
        {
            const auto value = getValue();
            const auto& stored = followedTree[followedProperty];

            // Writing only on a real difference keeps a redisplay of the stored value out of the
            // undo history; a missing property is written even when it equals the shown default,
            // so the tree then holds it explicitly.
            if (! followedTree.hasProperty (followedProperty) || (double) stored != value)
                followedTree.setProperty (followedProperty, value, &undoManager);
        };

        refreshFromProperty();
    }

    void SequencerGridValueSpinner::refreshFromProperty()
    {
        if (followedTree.isValid())
        {
            const auto stored = (double) followedTree.getProperty (followedProperty, followedDefault);
            // Only the shown value is passed through finiteInRange with the spinner's range and
            // the default; the tree is not touched, so an odd stored value stays until the user
            // edits it.
            setValue (ui::finiteInRange (stored, getMinimum(), getMaximum(), followedDefault), juce::dontSendNotification);
        }

        // setValue was told not to notify, so valueChanged is called directly; it runs even when
        // no tree is followed.
        valueChanged();
    }

    void SequencerGridValueSpinner::mouseDown (const juce::MouseEvent& event)
    {
        // The track is selected before the base press handling, so a press that starts a drag also
        // moves the selection.
        guiState.selectTrack (track);
        ui::ValueSpinner::mouseDown (event);
    }

    void SequencerGridValueSpinner::paint (juce::Graphics& g)
    {
        const auto selected = guiState.getActivePatternTrack() == track;
        const auto base = selected ? getSpec<ui::ColourKind, juce::Colour> (ui::ColourKind::Accent).withAlpha ((juce::uint8) 0xb2)
                                   : getSpec<ui::ColourKind, juce::Colour> (ui::ColourKind::SubtleFill);
        // Either a disabled spinner or a muted track draws the outline in the disabled state.
        const auto dimmed = ! isEnabled() || track->isMuted.get();

        g.setColour (ui::deriveColour (base, {}, dimmed ? ui::WidgetState::Disabled : ui::WidgetState::Normal));
        g.drawRect (getLocalBounds(), 1);
    }

    SequencerTrackSwingValueSpinner::SequencerTrackSwingValueSpinner (std::shared_ptr<step_sequencer::Track> trackToUse,
                                                                      SequencerGUIState& guiStateToUse,
                                                                      juce::UndoManager& undoManagerToUse)
        : SequencerGridValueSpinner (std::move (trackToUse), guiStateToUse, undoManagerToUse)
    {
        // The swing runs from -1 to 1 internally and is shown as a percentage, for example 0.25 as
        // a quarter of full swing.
        textFromValueFunction = [] (double value) { return formatGridPercentage (value); };
        // Interval 0.01 gives 201 positions from -1 to 1; skew 1 keeps the drag linear.
        setNormalisableRange ({ -1.0, 1.0, 0.01, 1.0 });
        setDoubleClickReturnValue (true, 0.0);
        setTooltip (juce::translate ("Adjust the amount of swing applied to the ") + track->name.get() + juce::translate (" track"));

        followProperty (track->state, ids::swing, 0.0);
        // A second connection on track->changed, beside the base's repaint, shows a swing changed
        // elsewhere, for example by undo.
        refreshConnection = track->changed.connect ([this] { refreshFromProperty(); });
    }

    SequencerTrackSwingValueSpinner::~SequencerTrackSwingValueSpinner()
    {
        refreshConnection.disconnect();
    }

    SequencerTrackNudgeValueSpinner::SequencerTrackNudgeValueSpinner (std::shared_ptr<step_sequencer::Track> trackToUse,
                                                                      SequencerGUIState& guiStateToUse,
                                                                      juce::UndoManager& undoManagerToUse)
        : SequencerGridValueSpinner (std::move (trackToUse), guiStateToUse, undoManagerToUse)
    {
        setNormalisableRange ({ -16.0, 16.0, 1.0, 1.0 });
        setDoubleClickReturnValue (true, 0.0);
        setTooltip (juce::translate ("Nudge the steps of the ") + track->name.get()
                    + juce::translate (" track relative to the other tracks. This can be useful to change how this track is sitting relative to the others, or to quickly achieve variations of a pattern"));
        // The initial value is set without notification, so building the spinner never writes to
        // the track.
        setValue ((double) track->stepNudge.get(), juce::dontSendNotification);

        onValueChange = [this]
        {
            // The range interval is 1, so the value is normally whole already; trunc turns a stray
            // 2.9999 into 2 rather than 3 before the int cast.
            const auto nudge = (int) std::trunc (getValue());

            // Writing only on a real difference or a missing property keeps the refresh below from
            // adding undo steps.
            if (nudge != track->stepNudge.get() || ! track->state.hasProperty (ids::stepNudge))
                track->stepNudge.setValue (nudge, &undoManager);
        };

        // Changes from elsewhere, undo included, are shown without notification, so showing them
        // does not write them back.
        refreshConnection = track->changed.connect ([this]
        {
            setValue ((double) track->stepNudge.get(), juce::dontSendNotification);
            valueChanged();
        });
        valueChanged();
    }

    SequencerTrackNudgeValueSpinner::~SequencerTrackNudgeValueSpinner()
    {
        refreshConnection.disconnect();
    }
}
