/*
 * Declares the panel that owns each voice's pad, dial panel and mixer strip and the single master
 * column, and gives access to each of them by track index.
 */
#pragma once

#include "editor/SynthDrumPadComponent.h"
#include "editor/SynthMasterPanel.h"
#include "editor/SynthTrackMixerPanel.h"
#include "editor/SynthVoicePanel.h"
#include "ui/DesiredSize.h"

#include <memory>
#include <vector>

namespace orbo::step_sequencer
{
    class ManualAudioPlayHead;
}

namespace orbo::vintor
{

class SequencerState;

/** The lower half of the editor: per voice a row of pad, sound dials and mixer strip, and the
    master column beside all four rows. */
class SynthPanel : public ui::theme_system::ThemeHoldingComponent,
                   public ui::DesiredSize
{
public:
    SynthPanel (juce::AudioProcessorValueTreeState& parameters,
                SynthVisualisations& visualisations,
                AdHocMidiMessageQueue& padQueue,
                SequencerState& sequencerState,
                step_sequencer::ManualAudioPlayHead& playHead,
                juce::UndoManager& undoManager);
    ~SynthPanel() override;

    void resized() override;
    // This is exactly the area that the grid in resized fills, the top and bottom bands included.
    juce::Rectangle<float> getDesiredSize() override { return { 0.0f, 0.0f, 973.0f, 420.0f }; }

    // The index is not checked, so it must be below 4, the number of entries the constructor puts
    // in each vector.
    SynthVoicePanel& getVoicePanel (size_t track) { return *voicePanels[track]; }
    SynthTrackMixerPanel& getMixerPanel (size_t track) { return *mixerPanels[track]; }
    SynthDrumPadComponent& getPad (size_t track) { return *pads[track]; }
    SynthMasterPanel& getMasterPanel() noexcept { return masterPanel; }

private:
    juce::AudioProcessorValueTreeState& parameters;
    SynthVisualisations& visualisations;

    // Each child is held by unique_ptr, so its address stays fixed while the vector grows.
    std::vector<std::unique_ptr<SynthVoicePanel>> voicePanels;
    std::vector<std::unique_ptr<SynthTrackMixerPanel>> mixerPanels;
    std::vector<std::unique_ptr<SynthDrumPadComponent>> pads;
    // It is declared after the vectors, so it is built after them (still empty) but before the
    // constructor body fills the rows.
    SynthMasterPanel masterPanel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SynthPanel)
};

} // namespace orbo::vintor
