/*
 * Implements the lane selector: eight buttons built in lane order are registered with an exclusive
 * selection tracker. A press reaches guiState.selectTrackLane through the tracker's itemSelected
 * signal, and the resulting selectedTrackLaneChanged signal comes back into selectLane, which only
 * changes which button shows as selected. getSelectedButtonBounds reads the lane from the GUI
 * state rather than from the tracker.
 */
#include "editor/sequencer/SequencerTrackLaneSelector.h"

#include "core/Texts.h"
#include "editor/TrackTheme.h"
#include "editor/sequencer/JoinedButtonRow.h"
#include "editor/sequencer/SequencerGUIState.h"

#include <cmath>

namespace orbo::vintor
{
    namespace
    {
        // The array order must match the TrackLane values, because getButton and
        // getSelectedButtonBounds index this array by the lane cast to int.
        std::array<std::unique_ptr<SequencerTrackLaneSelectionButton>, 8> makeLaneButtons()
        {
            const auto button = [] (const char* text, TrackLane lane, const juce::String& tooltip, std::optional<ui::IconKind> icon = {})
            {
                return std::make_unique<SequencerTrackLaneSelectionButton> (text, lane, icon, tooltip);
            };

            return { button ("Step Grid", TrackLane::stepGrid, texts::allTracksLaneTooltip, ui::IconKind (30)),
                     button ("Velocity", TrackLane::velocity, texts::velocityLaneTooltip),
                     button ("Conditions", TrackLane::conditions, texts::conditionLaneTooltip),
                     button ("Rolls", TrackLane::rolls, texts::rollLaneTooltip),
                     button ("M1", TrackLane::modulation1, texts::modulationLaneTooltip),
                     button ("M2", TrackLane::modulation2, texts::modulationLaneTooltip),
                     button ("M3", TrackLane::modulation3, texts::modulationLaneTooltip),
                     button ("M4", TrackLane::modulation4, texts::modulationLaneTooltip) };
        }
    }

    SequencerTrackLaneSelector::SequencerTrackLaneSelector (step_sequencer::PatternSpec spec, SequencerGUIState& guiStateToUse)
        : guiState (guiStateToUse),
          patternSpec (spec),
          buttons (makeLaneButtons()),
          tracker (*this, ui::SelectionExclusivity::exclusive, ui::KeyboardSelectMode::moveHighlight, ui::MouseHoverMode::highlightOnHover,
                   ui::MouseClickSelectMode::selectOnMouseDown, ui::MouseButtonSelectMode::anyButton)
    {
        // Passes dontSendNotification so that showing a lane chosen elsewhere is not reported back
        // as a new selection.
        laneConnection = guiState.selectedTrackLaneChanged.connect ([this] (TrackLane lane) { selectLane (lane, juce::dontSendNotification); });
        // A press writes the lane into the shared GUI state; the buttons then update through the
        // connection above.
        itemSelectedConnection = tracker.itemSelected.connect ([this] (SequencerTrackLaneSelectionButton& button) { guiState.selectTrackLane (button.lane); });

        setTheme (makeAccentTheme (ui::ColourKind::Cyan));

        for (auto& button : buttons)
        {
            addAndMakeVisible (*button, -1);
            tracker.add (*button);
        }

        // Shows the lane already selected at construction, since the connection above fires only
        // on changes.
        selectLane (guiState.selectedTrackLane.get(), juce::dontSendNotification);
    }

    SequencerTrackLaneSelector::~SequencerTrackLaneSelector()
    {
        laneConnection.disconnect();
        itemSelectedConnection.disconnect();
    }

    void SequencerTrackLaneSelector::selectLane (TrackLane lane, juce::NotificationType notification)
    {
        // Deselects the other buttons before selecting the match; a lane with no button, such as a
        // value outside 0..7, leaves every button deselected.
        for (auto& button : buttons)
            if (button->lane != lane)
                tracker.select (*button, false, notification);

        for (auto& button : buttons)
            if (button->lane == lane)
                tracker.select (*button, true, notification);
    }

    void SequencerTrackLaneSelector::resized()
    {
        // The eight buttons share the whole selector as one joined row.
        joined_button_row::layOut (buttons, getWidth(), getHeight());
    }

    juce::Rectangle<float> SequencerTrackLaneSelector::getDesiredSize()
    {
        return joined_button_row::desiredSize (buttons);
    }

    std::optional<juce::Rectangle<int>> SequencerTrackLaneSelector::getSelectedButtonBounds() const
    {
        // The selected lane, not the tracker's index: the selector may hear of a new lane after
        // the panel that asks (slots of one signal run in no fixed order).
        const auto index = (int) guiState.selectedTrackLane.get();

        // The lane value is cast straight to an index, so anything outside the array gives no
        // bounds instead of reading past it.
        if (index < 0 || index >= (int) buttons.size())
            return std::nullopt;

        return buttons[(std::size_t) index]->getBounds();
    }
}
