/*
 * Loads each factory preset, clears the undo history and snapshots the preset XML. It then builds
 * a SequencerPanel on that state and walks the GUI selection over four tracks and eight lanes. It
 * destroys the panel and compares the XML again. The panel lives in an inner block, so anything
 * written while it is built, laid out, switched or destroyed shows in the comparison.
 */
#include "SequencerEditorFixture.h"
#include "editor/sequencer/SequencerGUIState.h"
#include "editor/sequencer/SequencerPanel.h"

// Opening the editor must not change the state it shows: no view may write while it is built,
// laid out or switched between lanes, on any factory pattern.
TEST (SequencerEditorState, OpeningTheEditorOnEachFactoryPresetWritesNothing)
{
    VintorPluginProcessor processor;
    auto& dependencies = processor.getDependencies();
    auto& presets = dependencies.presetManager;

    for (int index = 0; index < presets.getNumPresets(); ++index)
    {
        presets.loadPresetAtIndex (index);
        orbo::test::runPendingMessages();
        // With the history cleared, canUndo afterwards can only come from the panel.
        dependencies.undoManager.clearUndoHistory();
        const auto before = dependencies.stateManager.createPresetXml()->toString();

        {
            orbo::vintor::SequencerPanel panel (dependencies.parameterState, dependencies.parameters, dependencies.sequencerState,
                                                dependencies.sequencerGUIState, dependencies.clipboard, dependencies.undoManager);
            panel.setBounds (0, 0, 973, 223);

            for (int track = 0; track < 4; ++track)
            {
                dependencies.sequencerGUIState.selectTrack (dependencies.sequencerState.getSequence().getActivePattern()->tracks.getObjects()[(std::size_t) track]);
                // Lane values 0 to 7 are cast straight to TrackLane.
                for (int lane = 0; lane < 8; ++lane)
                    dependencies.sequencerGUIState.selectTrackLane ((orbo::vintor::TrackLane) lane);
            }

            dependencies.sequencerGUIState.selectTrack (dependencies.sequencerState.getSequence().getActivePattern()->tracks.getObjects()[0]);
            dependencies.sequencerGUIState.selectTrackLane (orbo::vintor::TrackLane::stepGrid);
            // Ends on track 0 and the step grid, and flushes queued work while the panel still
            // exists.
            orbo::test::runPendingMessages();
        }

        auto after = dependencies.stateManager.createPresetXml()->toString();
        EXPECT_EQ (after, before) << presets.getPresetName (index)->toString();
        EXPECT_FALSE (dependencies.undoManager.canUndo()) << index;
    }
}
