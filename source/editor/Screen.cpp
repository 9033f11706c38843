/*
 * Shows the sequencer panel on the LCD screen under the LCD theme. The panel is built over the
 * shared parameter, sequencer, GUI, clipboard and undo objects, and it is built again each time
 * the sequencer state is replaced, so it always reflects the current state. The destructor
 * disconnects first, so that no replacement can build a panel while the screen is being torn down.
 */
#include "editor/Screen.h"
#include "editor/sequencer/SequencerPanel.h"
#include "step_sequencer/SequencerState.h"
#include "ui/themes/vintor/lcd/Theme.h"

namespace orbo::vintor
{

Screen::Screen (juce::AudioProcessorValueTreeState& parameterStateToUse,
                const Parameters& parametersToUse,
                SequencerState& sequencerStateToUse,
                SequencerGUIState& guiStateToUse,
                Clipboard& clipboardToUse,
                juce::UndoManager& undoManagerToUse)
    : parameterState (parameterStateToUse),
      parameters (parametersToUse),
      sequencerState (sequencerStateToUse),
      guiState (guiStateToUse),
      clipboard (clipboardToUse),
      undoManager (undoManagerToUse)
{
    replacementConnection = sequencerState.stateReplaced.connect ([this] { createSequencerPanel(); });
    setTheme (new ui::themes::vintor::lcd::Theme());
    createSequencerPanel();
}

Screen::~Screen()
{
    replacementConnection.disconnect();
    sequencerPanel.reset();
}

void Screen::resized()
{
    if (sequencerPanel != nullptr)
        sequencerPanel->setBounds (getLocalBounds());
}

void Screen::createSequencerPanel()
{
    std::unique_ptr<juce::Component> panel = std::make_unique<SequencerPanel> (parameterState, parameters, sequencerState,
                                                                              guiState, clipboard, undoManager);

    // The new panel takes its place before the old one is destroyed, so sequencerPanel never
    // points at a deleted panel.
    std::swap (sequencerPanel, panel);
    panel.reset();

    // Z-order 0 puts the panel behind any other children, and resized gives it the screen's bounds
    // straight away.
    addAndMakeVisible (*sequencerPanel, 0);
    resized();
}

} // namespace orbo::vintor
