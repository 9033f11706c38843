/*
 * Keeps the master column in step with the Sync parameter and with the sequence's active pattern.
 * Compilations, active-pattern switches and state replacements all end in an async update on the
 * message thread. That update rebinds the BPM dial to the active pattern and listens to the
 * pattern's tree, so tempo changes made anywhere show at once. User moves of the dial go the other
 * way through writeTempo, inside an undo transaction. The destructor unbinds the shared pattern so
 * no listener is left on a tree that outlives the panel.
 */
#include "editor/SynthMasterPanel.h"
#include "core/Identifiers.h"
#include "core/NumberText.h"
#include "core/ParameterInfo.h"
#include "core/Texts.h"
#include "editor/ShownModelValues.h"
#include "editor/TrackTheme.h"
#include "step_sequencer/ManualAudioPlayHead.h"
#include "step_sequencer/SequencerState.h"
#include "step_sequencer/ValueLimits.h"
#include "ui/CentredColumn.h"

#include <cmath>

namespace orbo::vintor
{

namespace
{
    // This is the dial's interval, and it matches the one decimal place the value text shows.
    constexpr double tempoStep = 0.1;
}

SynthMasterPanel::SynthMasterPanel (juce::AudioProcessorValueTreeState& parameters,
                                    SequencerState& sequencerStateToUse,
                                    step_sequencer::ManualAudioPlayHead& playHeadToUse,
                                    juce::UndoManager& undoManagerToUse)
    : sequencerState (sequencerStateToUse),
      playHead (playHeadToUse),
      undoManager (undoManagerToUse),
      syncSwitch (parameterInfo::syncTransportWithHost.shortName, parameterInfo::syncTransportWithHost.tooltip),
      playSwitch (juce::translate ("Play"), texts::playTooltip),
      bpmDial (ui::DialKind::Large, ui::DialPolarity::Unipolar, ui::DialWithLabel::LabelMode::ShowValue, "BPM", texts::tempoTooltip),
      masterDial (ui::DialKind::Medium, ui::DialPolarity::Unipolar, ui::DialWithLabel::LabelMode::ShowNameValueOnHover,
                  parameterInfo::masterVolume.shortName, parameterInfo::masterVolume.tooltip)
{
    // Sync is attached only when the parameter state has that parameter; otherwise the switch
    // toggles without being tied to one.
    if (auto* sync = parameters.getParameter (parameterInfo::syncTransportWithHost.id.toString()))
        syncAttachment = std::make_unique<juce::ButtonParameterAttachment> (*sync, syncSwitch.button, parameters.undoManager);

    masterAttachment = ui::DialParameterAttachment::create (parameters, parameterInfo::masterVolume.id.toString(), std::nullopt, masterDial.dial);

    // A compilation runs under the sequencer state's lock: its slot only asks for an update.
    compiledConnection = sequencerState.patternCompiled.connect ([this] (std::shared_ptr<step_sequencer::Pattern>) { triggerAsyncUpdate(); });
    // A replaced state brings a new sequence, so the switch connection has to be made again on it;
    // the call below does this for the sequence present now and queues the first update.
    replacedConnection = sequencerState.stateReplaced.connect ([this] { followSequence(); });
    followSequence();

    playSwitch.setTheme (makeAccentTheme (ui::ColourKind::Blue));

    syncSwitch.button.onClick = [this] { updateControls(); };

    auto& tempo = bpmDial.dial;
    tempo.setRange (step_sequencer::value_limits::tempo.minimum, step_sequencer::value_limits::tempo.maximum, tempoStep);
    tempo.textFromValueFunction = [this] (double value)
    {
        // For example 120 shows as "120.0 BPM"; with Sync on, the text is "SYNC" whatever the
        // value.
        return syncSwitch.button.getToggleState() ? juce::String ("SYNC") : number_text::writeFixed (value, 1) + " BPM";
    };
    tempo.onDragStart = [this]
    {
        tempoDragInProgress = true;
        // Opening the transaction at drag start makes the whole drag one undo step, because
        // writeTempo opens none while the flag is set.
        undoManager.beginNewTransaction();
    };
    tempo.onDragEnd = [this] { tempoDragInProgress = false; };
    tempo.onValueChange = [this] { writeTempo(); };

    // Typing is limited to digits and a point, at most six characters, so no sign or exponent can
    // be entered.
    bpmDial.valueLabel.editable = true;
    bpmDial.valueLabel.maxLength = 6;
    bpmDial.valueLabel.allowedCharacters = "0123456789.";
    bpmDial.valueLabel.updateMouseBehaviour();

    playSwitch.button.onStateChange = [this] { playHead.transportPlay (playSwitch.button.getToggleState()); };

    updateControls();

    addAndMakeVisible (syncSwitch);
    addAndMakeVisible (playSwitch);
    addAndMakeVisible (bpmDial);
    addAndMakeVisible (masterDial);
}

SynthMasterPanel::~SynthMasterPanel()
{
    // The pending update is cancelled first so handleAsyncUpdate cannot run during destruction;
    // unbinding last removes this listener from a pattern tree that its other owners may keep
    // alive.
    cancelPendingUpdate();
    compiledConnection.disconnect();
    replacedConnection.disconnect();
    switchedConnection.disconnect();
    bindTempo (nullptr);
}

void SynthMasterPanel::followSequence()
{
    // An offline render switches patterns without announcing a compilation; the switch itself is
    // announced on the message thread by the sequence, which a load replaces.
    switchedConnection = sequencerState.getSequence().activePatternSwitched.connect ([this] { triggerAsyncUpdate(); });
    triggerAsyncUpdate();
}

void SynthMasterPanel::handleAsyncUpdate()
{
    updateControls();
}

void SynthMasterPanel::updateControls()
{
    updateControls (sequencerState.getSequence().getActivePattern());
}

void SynthMasterPanel::updateControls (std::shared_ptr<step_sequencer::Pattern> pattern)
{
    const auto sync = syncSwitch.button.getToggleState();

    playSwitch.setEnabled (! sync);
    // The button only mirrors the transport here; with no notification, the click handler does not
    // fire.
    playSwitch.button.setToggleState (playHead.isTransportPlaying(), juce::dontSendNotification);

    bpmDial.setEnabled (! sync);
    bpmDial.valueLabel.updateMouseBehaviour();

    // Rebinding is skipped when the active pattern is the one already bound.
    if (pattern != tempoPattern)
        bindTempo (pattern);

    showPatternTempo();
}

void SynthMasterPanel::bindTempo (std::shared_ptr<step_sequencer::Pattern> pattern)
{
    // The old pattern's tree must lose this listener before the pointer is replaced. A null
    // pattern leaves the panel unbound, and the dial keeps its value.
    if (tempoPattern != nullptr)
        tempoPattern->state.removeListener (this);

    tempoPattern = std::move (pattern);

    if (tempoPattern != nullptr)
        tempoPattern->state.addListener (this);
}

void SynthMasterPanel::showPatternTempo()
{
    if (tempoPattern != nullptr)
    {
        // A NaN would differ from itself and make the dial send it back to the pattern for ever.
        bpmDial.dial.setValue (shown::tempo (*tempoPattern), juce::dontSendNotification);
    }

    bpmDial.dial.valueChanged();
}

void SynthMasterPanel::writeTempo()
{
    // When no pattern is bound, the dial's move is not stored anywhere.
    if (tempoPattern == nullptr)
        return;

    // A typed tempo is an edit of its own; a drag or wheel move opened its transaction already.
    if (! tempoDragInProgress)
        undoManager.beginNewTransaction();

    tempoPattern->bpm = (float) bpmDial.dial.getValue();
}

void SynthMasterPanel::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    // A ValueTree listener also hears changes in child trees, so only bpm on the pattern's own
    // tree is taken.
    if (tempoPattern != nullptr && tree == tempoPattern->state && property == ids::bpm)
        showPatternTempo();
}

void SynthMasterPanel::resized()
{
    juce::FlexBox switchRow;
    switchRow.flexDirection = juce::FlexBox::Direction::row;
    switchRow.flexWrap = juce::FlexBox::Wrap::noWrap;
    switchRow.alignContent = juce::FlexBox::AlignContent::center;
    switchRow.alignItems = juce::FlexBox::AlignItems::center;
    switchRow.justifyContent = juce::FlexBox::JustifyContent::spaceBetween;
    // Two switches 48 pixels wide in the 99-pixel column leave 3 pixels, which spaceBetween puts
    // between them.
    switchRow.items.add (juce::FlexItem (syncSwitch).withMinWidth (48.0f).withMinHeight (80.0f));
    switchRow.items.add (juce::FlexItem (playSwitch).withMinWidth (48.0f).withMinHeight (80.0f));

    const auto tempoSize = bpmDial.getDesiredSize();

    juce::FlexBox dialColumn;
    dialColumn.flexDirection = juce::FlexBox::Direction::column;
    dialColumn.flexWrap = juce::FlexBox::Wrap::noWrap;
    dialColumn.alignContent = juce::FlexBox::AlignContent::center;
    dialColumn.alignItems = juce::FlexBox::AlignItems::center;
    dialColumn.justifyContent = juce::FlexBox::JustifyContent::spaceBetween;
    dialColumn.items.add (juce::FlexItem (bpmDial).withMinWidth (tempoSize.getWidth()).withMinHeight (tempoSize.getHeight()));
    dialColumn.items.add (juce::FlexItem (masterDial).withMinWidth (70.0f).withMinHeight (80.0f));

    auto outer = ui::makeCentredColumn();
    // The row's 80 plus the dial column's 20 margin and 280 add up to 380, the height of the four
    // voice rows in SynthPanel.
    outer.items.add (juce::FlexItem (99.0f, 80.0f, switchRow).withMinWidth (99.0f).withMinHeight (80.0f));
    outer.items.add (juce::FlexItem (99.0f, 280.0f, dialColumn).withMinWidth (99.0f).withMinHeight (280.0f).withMargin ({ 20.0f, 0.0f, 0.0f, 0.0f }));

    outer.performLayout (getLocalBounds());
}

} // namespace orbo::vintor
