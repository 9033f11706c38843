/*
 * Tests the master panel's sync switch, play switch and tempo dial against the host-sync
 * parameter, the manual play head, the pattern trees and the undo manager. The helpers change a
 * parameter or emit an edit, then run pending messages so the panel's asynchronous updates land
 * before anything is checked. The tests show that each tempo edit makes one undo step, that a
 * typed value is clamped, and that the dial follows the active pattern.
 */
#include "EditorFixture.h"
#include "core/Identifiers.h"

using orbo::test::EditorFixture;

namespace
{
    struct MasterPanelTest : EditorFixture
    {
        void setHostSync (bool on)
        {
            auto* sync = deps.parameterState.getParameter ("syncTransportWithHost");
            // The bool becomes the normalised value 1 or 0 of the sync parameter, and the host is
            // notified the same way a user edit would notify it.
            sync->setValueNotifyingHost (on ? 1.0f : 0.0f);
            runPendingMessages();
        }

        juce::ValueTree patternTree (int index) { return deps.sequencerState.sequenceTree.getChild (index); }
        // A pattern tree without a bpm property reads as 120.
        double tempoOf (int index) { return (double) patternTree (index).getProperty (orbo::vintor::ids::bpm, 120.0); }

        // The label shows "SYNC" while synced, and otherwise the tempo with one decimal followed
        // by " BPM".
        juce::String tempoText() { return masterPanel().getTempoDial().valueLabel.getText(); }

        /** The active pattern switched as the audio side switches it, then compiled. */
        void activatePattern (int index)
        {
            auto* pattern = deps.parameterState.getParameter ("activePattern");
            // convertTo0to1 maps the pattern index into the parameter's normalised range. The
            // switch itself happens only when a block is processed.
            pattern->setValueNotifyingHost (pattern->convertTo0to1 ((float) index));
            juce::AudioBuffer<float> buffer (2, 64);
            juce::MidiBuffer midi;
            // prepareToPlay must run before processBlock. One 64-sample stereo block at 48 kHz is
            // enough for the processor to take up the new pattern.
            processor.prepareToPlay (48000.0, 64);
            processor.processBlock (buffer, midi);
            runPendingMessages();
        }

        void typeTempo (const juce::String& text)
        {
            auto& label = masterPanel().getTempoDial().valueLabel;
            // Emitting textEdited stands in for the user committing the label's text, without
            // needing a window or a keyboard.
            label.textEdited.emit (text);
            runPendingMessages();
        }
    };
}

TEST_F (MasterPanelTest, SyncDisablesPlayAndTempoAndShowsSync)
{
    setHostSync (true);
    EXPECT_TRUE (masterPanel().getSyncSwitch().button.getToggleState());
    EXPECT_FALSE (masterPanel().getPlaySwitch().isEnabled());
    EXPECT_FALSE (masterPanel().getTempoDial().isEnabled());
    EXPECT_EQ (tempoText(), "SYNC");

    setHostSync (false);
    EXPECT_TRUE (masterPanel().getPlaySwitch().isEnabled());
    EXPECT_TRUE (masterPanel().getTempoDial().isEnabled());
    // Once sync is off, the text returns to the active pattern's own tempo, for example "120.0
    // BPM".
    EXPECT_EQ (tempoText(), juce::String (tempoOf (0), 1) + " BPM");
}

TEST_F (MasterPanelTest, PlayRunsTheManualTransport)
{
    setHostSync (false);
    auto& play = masterPanel().getPlaySwitch().button;

    play.triggerClick();
    runPendingMessages();
    EXPECT_TRUE (deps.manualPlayHead.isTransportPlaying());

    play.triggerClick();
    runPendingMessages();
    EXPECT_FALSE (deps.manualPlayHead.isTransportPlaying());
}

TEST_F (MasterPanelTest, ATempoDragIsOneUndoStep)
{
    setHostSync (false);
    deps.undoManager.clearUndoHistory();
    const auto before = tempoOf (0);
    auto& dial = masterPanel().getTempoDial().dial;

    // onDragStart and onDragEnd bracket the drag. The three values between them must fold into a
    // single transaction, which the lone successful undo then checks.
    dial.onDragStart();
    for (double tempo : { 130.0, 140.0, 150.0 })
        dial.setValue (tempo, juce::sendNotificationSync);
    dial.onDragEnd();

    EXPECT_DOUBLE_EQ (tempoOf (0), 150.0);
    ASSERT_TRUE (deps.undoManager.undo());
    EXPECT_DOUBLE_EQ (tempoOf (0), before);
    // The dial moves back to the old tempo within 0.05 after the undo.
    EXPECT_NEAR (dial.getValue(), before, 0.05);
    EXPECT_FALSE (deps.undoManager.canUndo());
}

TEST_F (MasterPanelTest, ATypedTempoIsItsOwnUndoStepAndIsLimited)
{
    setHostSync (false);
    deps.undoManager.clearUndoHistory();

    // An unrelated edit is open when the tempo is typed.
    deps.undoManager.beginNewTransaction();
    // This edit is recorded under the open transaction. If the typed tempo joined that
    // transaction, undoing the tempo would also clear isMuted.
    patternTree (0).getChild (0).setProperty ("isMuted", true, &deps.undoManager);

    typeTempo ("128.5");
    EXPECT_NEAR (tempoOf (0), 128.5, 1.0e-4);

    ASSERT_TRUE (deps.undoManager.undo());
    EXPECT_TRUE ((bool) patternTree (0).getChild (0).getProperty ("isMuted")) << "undoing the tempo undid the other edit";

    typeTempo ("1280");
    // 1280 is above the range, so it is stored as the upper limit of 300.
    EXPECT_DOUBLE_EQ (tempoOf (0), 300.0);
}

TEST_F (MasterPanelTest, AfterAPatternSwitchTheDialFollowsAndWritesTheNewPattern)
{
    setHostSync (false);
    // The property is written without the undo manager, so it changes the model but adds no undo
    // step.
    patternTree (1).setProperty (orbo::vintor::ids::bpm, 95.0, nullptr);
    runPendingMessages();

    activatePattern (1);
    EXPECT_EQ (tempoText(), "95.0 BPM");

    const auto firstTempo = tempoOf (0);
    typeTempo ("101");
    EXPECT_DOUBLE_EQ (tempoOf (1), 101.0);
    // The typed tempo goes only to the newly active pattern and leaves pattern 0 untouched.
    EXPECT_DOUBLE_EQ (tempoOf (0), firstTempo);
}

TEST_F (MasterPanelTest, UndoMovesTheDial)
{
    setHostSync (false);
    typeTempo ("140");
    EXPECT_EQ (tempoText(), "140.0 BPM");

    deps.undoManager.undo();
    // The label updates asynchronously, so pending messages are run before the label is read.
    runPendingMessages();
    EXPECT_EQ (tempoText(), juce::String (tempoOf (0), 1) + " BPM");
}
