/*
 * Ties two buttons to one UndoManager. Clicks call undo or redo, and the change listener
 * registered in the constructor re-reads canUndo and canRedo on every change the manager
 * broadcasts. The destructor removes that listener again, pairing the registration.
 */
#include "editor/UndoRedoButtons.h"
#include "core/Texts.h"

#include <cmath>

namespace orbo::vintor
{

UndoRedoButtons::UndoRedoButtons (juce::UndoManager& undoManagerToUse)
    : undoManager (undoManagerToUse),
      undoButton (ui::ButtonKind::Toggle, {}, ui::IconKind::Undo),
      redoButton (ui::ButtonKind::Toggle, {}, ui::IconKind::Redo)
{
    undoButton.setTooltip (texts::undoTooltip);
    redoButton.setTooltip (texts::redoTooltip);

    undoManager.addChangeListener (this);

    undoButton.onClick = [this] { undoManager.undo(); };
    redoButton.onClick = [this] { undoManager.redo(); };
    // Sets the starting state, since no change message has arrived yet.
    refreshEnablement();

    addAndMakeVisible (undoButton);
    addAndMakeVisible (redoButton);
}

UndoRedoButtons::~UndoRedoButtons()
{
    undoManager.removeChangeListener (this);
}

juce::Rectangle<float> UndoRedoButtons::getDesiredSize()
{
    return { 0.0f, 0.0f, undoButton.getDesiredSize().getWidth() + redoButton.getDesiredSize().getWidth(), 28.0f };
}

void UndoRedoButtons::resized()
{
    const auto width = getWidth();
    const auto height = getHeight();

    // The undo button takes its desired width, capped at the full width, and the redo button gets
    // what remains, up to its own desired width.
    const auto undoWidth = juce::jmin (width, (int) std::ceil (undoButton.getDesiredSize().getWidth()));
    undoButton.setBounds (0, 0, undoWidth, height);

    const auto redoWidth = juce::jmin (width - undoWidth, (int) std::ceil (redoButton.getDesiredSize().getWidth()));
    redoButton.setBounds (undoWidth, 0, redoWidth, height);
}

// Change messages from a ChangeBroadcaster are delivered asynchronously on the message thread, so
// the enablement can briefly lag behind an undo or redo.
void UndoRedoButtons::changeListenerCallback (juce::ChangeBroadcaster*)
{
    refreshEnablement();
}

void UndoRedoButtons::refreshEnablement()
{
    undoButton.setEnabled (undoManager.canUndo());
    redoButton.setEnabled (undoManager.canRedo());
}

} // namespace orbo::vintor
