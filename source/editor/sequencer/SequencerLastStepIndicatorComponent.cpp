/*
 * A small handle after a track's last step. A press begins a new undo transaction and selects the
 * track. Drag events are passed on unchanged through the dragged signal, so whoever listens turns
 * the pointer position into a value, and those writes join the press's transaction. The handle
 * paints as an accent-coloured bracket open on its left side.
 */
#include "editor/sequencer/SequencerLastStepIndicatorComponent.h"

#include "editor/sequencer/SequencerGUIState.h"
#include "ui/ColourKind.h"

namespace orbo::vintor
{
    SequencerLastStepIndicatorComponent::SequencerLastStepIndicatorComponent (juce::UndoManager& undoManagerToUse,
                                                                              std::shared_ptr<step_sequencer::Track> trackToUse,
                                                                              SequencerGUIState& guiStateToUse)
        : undoManager (undoManagerToUse),
          track (std::move (trackToUse)),
          guiState (guiStateToUse)
    {
    }

    SequencerLastStepIndicatorComponent::~SequencerLastStepIndicatorComponent() = default;

    void SequencerLastStepIndicatorComponent::mouseEnter (const juce::MouseEvent&)
    {
        // The resize cursor hints that the handle is dragged sideways.
        setMouseCursor (juce::MouseCursor::RightEdgeResizeCursor);
    }

    void SequencerLastStepIndicatorComponent::mouseDown (const juce::MouseEvent&)
    {
        // Beginning the transaction on press, before any drag event, groups every write of one
        // drag into a single undo step.
        undoManager.beginNewTransaction();
        guiState.selectTrack (track);
    }

    void SequencerLastStepIndicatorComponent::mouseDrag (const juce::MouseEvent& event)
    {
        // The event is forwarded as is; the handle itself never changes the track.
        dragged.emit (event);
    }

    void SequencerLastStepIndicatorComponent::paint (juce::Graphics& g)
    {
        const auto w = (float) getWidth();
        const auto h = (float) getHeight();

        // Half of the 4-pixel stroke falls outside and is clipped: a 2-pixel bracket remains.
        juce::Path bracket;
        // The path runs top, right side, then bottom and is left open, so no stroke is drawn along
        // the left edge.
        bracket.startNewSubPath (0.0f, 0.0f);
        bracket.lineTo (w, 0.0f);
        bracket.lineTo (w, h);
        bracket.lineTo (0.0f, h);

        g.setColour (getSpec<ui::ColourKind, juce::Colour> (ui::ColourKind::Accent));
        g.strokePath (bracket, juce::PathStrokeType (4.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
    }
}
