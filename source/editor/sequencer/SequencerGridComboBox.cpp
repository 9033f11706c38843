/*
 * Grid-cell choosers bound to one track. The base box paints a track-coloured outline and a corner
 * marker on top of the ui::ComboBox drawing. It repaints when the track changes or the selected
 * track changes. The two subclasses show the track's playback direction or step length. They
 * refresh from the track's signal and write the user's choice back through the undo manager in a
 * new transaction.
 */
#include "editor/sequencer/SequencerGridComboBox.h"

#include "core/Identifiers.h"
#include "editor/sequencer/SequencerGUIState.h"
#include "step_sequencer/NoteLength.h"
#include "ui/DeriveColour.h"
#include "ui/themes/vintor/lcd/GridSquareTheme.h"


#include <cmath>

namespace orbo::vintor
{
    SequencerGridComboBox::SequencerGridComboBox (std::shared_ptr<step_sequencer::Track> trackToUse, SequencerGUIState& guiStateToUse)
        : ui::ComboBox (juce::String()),
          track (std::move (trackToUse)),
          guiState (guiStateToUse)
    {
        trackConnection = track->changed.connect ([this] { repaint(); });
        selectionConnection = guiState.selectedTrackIndexChanged.connect ([this] (int) { repaint(); });
        setTheme (new ui::themes::vintor::lcd::GridSquareTheme());
    }

    SequencerGridComboBox::~SequencerGridComboBox()
    {
        trackConnection.disconnect();
        selectionConnection.disconnect();
    }

    void SequencerGridComboBox::setBoxTooltip (const juce::String& tooltip)
    {
        setTooltip (tooltip);
    }

    void SequencerGridComboBox::mouseDown (const juce::MouseEvent& event)
    {
        // The track is selected first, so its selection repaint and signals happen before the menu
        // opens.
        guiState.selectTrack (track);
        ui::ComboBox::mouseDown (event);
    }

    void SequencerGridComboBox::paint (juce::Graphics& g)
    {
        ui::ComboBox::paint (g);

        // Compares by pointer identity: the box counts as selected only when it holds the very
        // track object of the active pattern.
        const auto selected = guiState.getActivePatternTrack() == track;
        const auto base = selected ? getSpec<ui::ColourKind, juce::Colour> (ui::ColourKind::Accent).withAlpha ((juce::uint8) 0xb2)
                                   : getSpec<ui::ColourKind, juce::Colour> (ui::ColourKind::SubtleFill);

        // A disabled box or a muted track draws its outline in the disabled state, while the
        // corner below follows the box's own widget state.
        const auto outlineState = ! isEnabled() || track->isMuted.get() ? ui::WidgetState::Disabled : ui::WidgetState::Normal;
        g.setColour (ui::deriveColour (base, {}, outlineState));
        g.drawRect (getLocalBounds(), 1);

        const auto h = (float) getHeight();
        juce::Path corner;
        // Marks the bottom-left corner with a triangle whose legs are 6 px; the top point is
        // clamped to 0 for boxes shorter than 6 px.
        corner.addTriangle (0.0f, h, 0.0f, juce::jmax (h - 6.0f, 0.0f), 6.0f, h);
        g.setColour (ui::deriveColour (base, base, ui::getWidgetState (*this)));
        g.fillPath (corner);
    }

    SequencerTrackDirectionComboBox::SequencerTrackDirectionComboBox (std::shared_ptr<step_sequencer::Track> trackToUse,
                                                                      SequencerGUIState& guiStateToUse,
                                                                      juce::UndoManager& undoManagerToUse)
        : SequencerGridComboBox (std::move (trackToUse), guiStateToUse),
          undoManager (undoManagerToUse)
    {
        refreshConnection = track->changed.connect ([this] { refresh(); });
        setBoxTooltip (juce::translate ("Change the playback direction of the ") + track->name.get() + juce::translate (" track"));
        addItem ("FWD", 1);
        addItem ("BKWD", 2);
        addItem ("PING", 3);

        onChange = [this]
        {
            // Each menu choice starts its own transaction, so every change undoes on its own.
            undoManager.beginNewTransaction();
            // Ids 1..3 map to directions 0..2.
            const auto direction = getSelectedId() - 1;

            // Writing also happens when the property is absent, so a choice that equals the
            // default still gets stored in the tree.
            if (direction != track->playbackDirection.get() || ! track->state.hasProperty (ids::playbackDirection))
                track->playbackDirection.setValue (direction, &undoManager);
        };

        refresh();
    }

    SequencerTrackDirectionComboBox::~SequencerTrackDirectionComboBox()
    {
        refreshConnection.disconnect();
    }

    void SequencerTrackDirectionComboBox::refresh()
    {
        const auto direction = track->playbackDirection.get();
        // A stored direction outside 0..2 shows no selection (id 0) rather than a wrong item.
        setSelectedId (direction >= 0 && direction <= 2 ? direction + 1 : 0, juce::dontSendNotification);
    }

    SequencerTrackStepLengthComboBox::StepLengthItem SequencerTrackStepLengthComboBox::makeStepLengthItem (const juce::String& text)
    {
        const auto noteLength = step_sequencer::parseNoteLength (text);
        // The length starts as a fraction of a whole note. A triplet takes two thirds and a dotted
        // length adds half. Times 4 gives quarter notes: a length of 0.125 as a triplet becomes
        // 0.125 × 2/3 × 4 ≈ 0.333, and 0.25 dotted becomes 1.5.
        auto length = noteLength.numerator / noteLength.denominator;

        if (noteLength.kind == step_sequencer::NoteLength::triplet)
            length = length * 2.0 / 3.0;
        else if (noteLength.kind == step_sequencer::NoteLength::dotted)
            length = length + length / 2.0;

        return { text, length * 4.0 };
    }

    SequencerTrackStepLengthComboBox::SequencerTrackStepLengthComboBox (std::shared_ptr<step_sequencer::Track> trackToUse,
                                                                        SequencerGUIState& guiStateToUse,
                                                                        juce::UndoManager& undoManagerToUse)
        : SequencerGridComboBox (std::move (trackToUse), guiStateToUse),
          undoManager (undoManagerToUse)
    {
        // The item ids are the list positions plus one, and refresh relies on the same order.
        for (const auto* text : { "1/2", "1/4 .", "1/4", "1/4 T", "1/8 .", "1/8", "1/8 T", "1/16 .", "1/16", "1/16 T", "1/32 .", "1/32", "1/32 T" })
            stepLengths.push_back (makeStepLengthItem (text));

        refreshConnection = track->changed.connect ([this] { refresh(); });
        setBoxTooltip (juce::translate ("Change the playback speed of the ") + track->name.get()
                       + juce::translate (" track. Each step will have a length equal to the chosen musical division"));

        for (std::size_t i = 0; i < stepLengths.size(); ++i)
            addItem (stepLengths[i].text, (int) i + 1);

        onChange = [this]
        {
            undoManager.beginNewTransaction();
            // The shown text is parsed again with the same function that built stepLengths, so the
            // written value equals that item's stored length exactly.
            const auto length = makeStepLengthItem (getText()).lengthInQuarterNotes;

            // As with direction, a missing property is written even when the value matches its
            // default.
            if (length != track->stepLengthPPQ.get() || ! track->state.hasProperty (ids::stepLengthPPQ))
                track->stepLengthPPQ.setValue (length, &undoManager);
        };

        refresh();
    }

    SequencerTrackStepLengthComboBox::~SequencerTrackStepLengthComboBox()
    {
        refreshConnection.disconnect();
    }

    void SequencerTrackStepLengthComboBox::refresh()
    {
        const auto stored = track->stepLengthPPQ.get();

        for (std::size_t i = 0; i < stepLengths.size(); ++i)
        {
            // The comparison uses a tolerance, so a stored value that differs only in rounding
            // still finds its item. With no match, the loop falls through to id 0 and the box
            // shows nothing.
            if (std::abs (stepLengths[i].lengthInQuarterNotes - stored) < 1.0e-6)
            {
                setSelectedId ((int) i + 1, juce::dontSendNotification);
                return;
            }
        }

        setSelectedId (0, juce::dontSendNotification);
    }
}
