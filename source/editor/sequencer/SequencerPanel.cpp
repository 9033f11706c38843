/*
 * Shows the active pattern's panel with the pattern selector over its bottom right corner. A
 * switch of active pattern or a change of its tracks only schedules a rebuild. The rebuild then
 * runs from the message loop, so the old panel is never destroyed inside the signal that reported
 * the change. A rebuild builds a fresh SequencerPatternPanel from the current sequence, replaces
 * the old one and lays everything out again.
 */
#include "editor/sequencer/SequencerPanel.h"

#include "step_sequencer/SequencerState.h"

#include <cmath>

namespace orbo::vintor
{
    SequencerPanel::SequencerPanel (juce::AudioProcessorValueTreeState& parameterStateToUse,
                                    const Parameters& parametersToUse,
                                    SequencerState& sequencerStateToUse,
                                    SequencerGUIState& guiStateToUse,
                                    Clipboard& clipboard,
                                    juce::UndoManager& undoManagerToUse)
        : patternSelector (parameterStateToUse, sequencerStateToUse, clipboard),
          parameterState (parameterStateToUse),
          parameters (parametersToUse),
          sequencerState (sequencerStateToUse),
          guiState (guiStateToUse),
          undoManager (undoManagerToUse)
    {
        auto& sequence = sequencerState.getSequence();
        // Several signals before the next message loop turn collapse into one rebuild.
        activeIndexConnection = sequence.activePatternSwitched.connect ([this] { triggerAsyncUpdate(); });
        trackListConnection = sequence.tracksChanged.connect ([this] { triggerAsyncUpdate(); });

        addAndMakeVisible (patternSelector, -1);
        rebuildPatternPanel();
    }

    SequencerPanel::~SequencerPanel()
    {
        trackListConnection.disconnect();
        activeIndexConnection.disconnect();
        // The panel is destroyed and any queued rebuild is cancelled, so handleAsyncUpdate cannot
        // rebuild into a dying object.
        patternPanel.reset();
        cancelPendingUpdate();
    }

    void SequencerPanel::rebuildPatternPanel()
    {
        auto& sequence = sequencerState.getSequence();
        auto newPanel = std::make_unique<SequencerPatternPanel> (parameterState, parameters, sequence, sequencerState.getTrackPlayHeads(),
                                                                 guiState, undoManager);
        // The new panel is built before the old one is released, so the old panel is destroyed
        // only on this assignment.
        patternPanel = std::move (newPanel);
        // Z-order 0 puts the pattern panel behind the selector, which overlaps its bottom right
        // corner.
        addAndMakeVisible (*patternPanel, 0);
        resized();
    }

    void SequencerPanel::resized()
    {
        // With a 10-pixel margin each side and 1 above and below: for 800 by 300, the pattern
        // panel is at (10, 1) and 780 by 298, and controlsHeight is 40.
        const auto width = juce::jmax (getWidth() - 20, 0);
        const auto height = juce::jmax (getHeight() - 2, 0);
        const auto controlsHeight = juce::jmin (height, 40);

        if (patternPanel != nullptr)
            patternPanel->setBounds (10, 1, width, height);

        // The selector is right-aligned within the panel's width. For a desired width of 120.4 it
        // is 121 wide at x 669, and at y 300 - 40 + 9 = 269 it is 20 high. ceil avoids cutting off
        // a fractional pixel.
        const auto selectorWidth = juce::jmin ((int) std::ceil (patternSelector.getDesiredSize().getWidth()), width);
        patternSelector.setBounds (10 + width - selectorWidth, juce::jmax (getHeight(), 2) - controlsHeight + 9,
                                   selectorWidth, juce::jmax (controlsHeight - 20, 0));
    }
}
