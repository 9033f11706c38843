#pragma once

#include "core/Signal.h"
#include "editor/SynthPanelSwitch.h"
#include "ui/DialParameterAttachment.h"
#include "ui/DialWithLabel.h"
#include "ui/theme_system/ThemeHoldingComponent.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace orbo::step_sequencer
{
    class ManualAudioPlayHead;
    class Pattern;
}

namespace orbo::vintor
{

class SequencerState;

/** The synthesis panel's master column: host Sync, Play of the plug-in's own transport, the tempo
    of the active pattern ("BPM") and the master volume. With Sync on, Play and BPM are disabled
    and the tempo reads "SYNC".

    The BPM dial shows the active pattern's tempo and writes it, with undo, only when the user
    turns it or types a tempo; following the pattern never writes anything back. */
class SynthMasterPanel : public ui::theme_system::ThemeHoldingComponent,
                         private juce::ValueTree::Listener,
                         private juce::AsyncUpdater
{
public:
    SynthMasterPanel (juce::AudioProcessorValueTreeState& parameters,
                      SequencerState& sequencerState,
                      step_sequencer::ManualAudioPlayHead& playHead,
                      juce::UndoManager& undoManager);
    ~SynthMasterPanel() override;

    void resized() override;

    /** Brings Play and BPM in line with the Sync switch, the transport and `pattern`. */
    void updateControls (std::shared_ptr<step_sequencer::Pattern> pattern);

    /** The same with the sequence's active pattern. */
    void updateControls();

    SynthPanelSwitch& getSyncSwitch() noexcept { return syncSwitch; }
    SynthPanelSwitch& getPlaySwitch() noexcept { return playSwitch; }
    ui::DialWithLabel& getTempoDial() noexcept { return bpmDial; }
    ui::DialWithLabel& getMasterDial() noexcept { return masterDial; }

private:
    void bindTempo (std::shared_ptr<step_sequencer::Pattern> pattern);
    void showPatternTempo();
    void writeTempo();
    void followSequence();

    void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&) override;
    void handleAsyncUpdate() override;

    SequencerState& sequencerState;
    step_sequencer::ManualAudioPlayHead& playHead;
    juce::UndoManager& undoManager;

    SynthPanelSwitch syncSwitch;
    std::unique_ptr<juce::ButtonParameterAttachment> syncAttachment;
    SynthPanelSwitch playSwitch;
    ui::DialWithLabel bpmDial;
    ui::DialWithLabel masterDial;
    std::unique_ptr<ui::DialParameterAttachment> masterAttachment;

    std::shared_ptr<step_sequencer::Pattern> tempoPattern;
    bool tempoDragInProgress = false;

    Connection compiledConnection;
    Connection replacedConnection;
    Connection switchedConnection;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SynthMasterPanel)
};

} // namespace orbo::vintor
