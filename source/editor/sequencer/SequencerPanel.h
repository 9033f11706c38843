#pragma once

#include "editor/sequencer/SequencerPatternPanel.h"
#include "editor/sequencer/SequencerPatternSelector.h"

namespace orbo::vintor
{
    class Parameters;
    class SequencerState;
    class SequencerGUIState;

    /** The sequencer half of the screen: the pattern panel of the active pattern with the pattern
        selector over its bottom right corner. The pattern panel is rebuilt, on the next message
        loop turn, whenever the sequence switches its active pattern or the active pattern's
        tracks are replaced, so the views always show the objects of the active pattern. */
    class SequencerPanel : public juce::Component,
                           private juce::AsyncUpdater
    {
    public:
        SequencerPanel (juce::AudioProcessorValueTreeState& parameterState,
                        const Parameters& parameters,
                        SequencerState& sequencerState,
                        SequencerGUIState& guiState,
                        Clipboard& clipboard,
                        juce::UndoManager& undoManager);
        ~SequencerPanel() override;

        void rebuildPatternPanel();
        void resized() override;

        SequencerPatternSelector& getPatternSelector() noexcept { return patternSelector; }
        SequencerPatternPanel* getPatternPanel() noexcept { return patternPanel.get(); }

    private:
        void handleAsyncUpdate() override { rebuildPatternPanel(); }

        SequencerPatternSelector patternSelector;
        std::unique_ptr<SequencerPatternPanel> patternPanel;
        juce::AudioProcessorValueTreeState& parameterState;
        const Parameters& parameters;
        SequencerState& sequencerState;
        SequencerGUIState& guiState;
        juce::UndoManager& undoManager;
        Connection activeIndexConnection;
        Connection trackListConnection;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SequencerPanel)
    };
}
