#include "editor/Screen.h"
#include "editor/HardwareThemeFactory.h"
#include "step_sequencer/SequencerState.h"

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
    setTheme (makeLcdTheme());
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
    // Stand-in until the sequencer editor's panel is plugged in here.
    auto panel = std::make_unique<juce::Component>();
    panel->setInterceptsMouseClicks (false, false);

    std::swap (sequencerPanel, panel);
    panel.reset();

    addAndMakeVisible (*sequencerPanel, 0);
    resized();
}

} // namespace orbo::vintor
