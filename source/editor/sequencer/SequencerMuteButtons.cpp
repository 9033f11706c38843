/*
 * Builds one mute button per track, in track order, and registers each with a selection tracker.
 * The tracker is non-exclusive, so several tracks can be muted together. It selects on mouse down
 * with any mouse button and highlights on hover. The buttons are stacked by
 * layOutTrackButtonColumn.
 */
#include "editor/sequencer/SequencerMuteButtons.h"

#include "editor/sequencer/TrackButtonColumn.h"

namespace orbo::vintor
{
    SequencerMuteButtons::SequencerMuteButtons (const std::vector<std::shared_ptr<step_sequencer::Track>>& tracks, juce::UndoManager& undoManager)
        : tracker (*this, ui::SelectionExclusivity::nonExclusive, ui::KeyboardSelectMode::moveHighlight, ui::MouseHoverMode::highlightOnHover,
                   ui::MouseClickSelectMode::selectOnMouseDown, ui::MouseButtonSelectMode::anyButton)
    {
        for (const auto& track : tracks)
        {
            auto& button = *buttons.emplace_back (std::make_unique<SequencerMuteButton> (track, undoManager));
            // The tracker drives each button through setSelected, which writes the mute.
            tracker.add (button);
            addAndMakeVisible (button, -1);
        }
    }

    SequencerMuteButtons::~SequencerMuteButtons() = default;

    void SequencerMuteButtons::resized()
    {
        layOutTrackButtonColumn (buttons, getWidth(), getHeight());
    }
}
