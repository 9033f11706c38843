#pragma once

#include "core/Signal.h"
#include "ui/DesiredSize.h"
#include "ui/theme_system/ThemeHoldingComponent.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace orbo
{
    struct Clipboard;
}

namespace orbo::vintor
{

class Parameters;
class SequencerState;
class SequencerGUIState;

/** The LCD area of the editor: it carries the LCD theme for everything below it and holds the one
    sequencer panel, filling itself with it. Whenever the sequence model is replaced (a preset
    load, a restored state) the whole panel is thrown away and built anew, so no panel outlives
    the model it shows. */
class Screen : public ui::theme_system::ThemeHoldingComponent,
               public ui::DesiredSize
{
public:
    Screen (juce::AudioProcessorValueTreeState& parameterState,
            const Parameters& parameters,
            SequencerState& sequencerState,
            SequencerGUIState& guiState,
            Clipboard& clipboard,
            juce::UndoManager& undoManager);
    ~Screen() override;

    void resized() override;
    juce::Rectangle<float> getDesiredSize() override { return { 0.0f, 0.0f, 973.0f, 223.0f }; }

    /** Builds a new sequencer panel, puts it in place of the old one (deleted afterwards), adds it
        as the back-most child and lays it out. */
    void createSequencerPanel();

    juce::Component* getSequencerPanel() const noexcept { return sequencerPanel.get(); }

private:
    juce::AudioProcessorValueTreeState& parameterState;
    const Parameters& parameters;
    SequencerState& sequencerState;
    SequencerGUIState& guiState;
    Clipboard& clipboard;
    juce::UndoManager& undoManager;

    std::unique_ptr<juce::Component> sequencerPanel;
    Connection replacementConnection;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Screen)
};

} // namespace orbo::vintor
