/*
 * Layout and sizing tests of the plug-in editor. The content is laid out at a fixed 1049 x 720
 * while the editor's own size follows the zoom. The tests also cover how a small content gives up
 * space, how tooltips follow the defaults, and that opening the editor or loading a preset leaves
 * the state and the undo history untouched. The last test runs two processors side by side,
 * without the fixture.
 */
#include "EditorFixture.h"

using orbo::test::EditorFixture;

namespace
{
    using Rect = juce::Rectangle<int>;
}

TEST_F (EditorFixture, SizeFollowsTheZoomWithoutLayingTheContentOutAgain)
{
    EXPECT_EQ (editor->getWidth(), 1049);
    EXPECT_EQ (editor->getHeight(), 720);
    const auto screenBounds = content().getScreen().getBounds();

    // Each size is 1049 x 720 times the zoom, rounded. At 0.5 that gives 524.5, which becomes 525,
    // and 360. The last entry returns to 1.0 and checks that the original size comes back.
    const std::tuple<float, int, int> zooms[] { { 0.5f, 525, 360 }, { 1.4f, 1469, 1008 }, { 2.0f, 2098, 1440 }, { 1.0f, 1049, 720 } };
    for (const auto& [zoom, width, height] : zooms)
    {
        deps.settings.uiScale = zoom;
        EXPECT_EQ (editor->getWidth(), width) << zoom;
        EXPECT_EQ (editor->getHeight(), height) << zoom;
        // The content and the screen inside it keep their unzoomed bounds at every zoom.
        EXPECT_EQ (content().getBounds(), Rect (0, 0, 1049, 720)) << zoom;
        EXPECT_EQ (content().getScreen().getBounds(), screenBounds) << zoom;
    }
}

TEST_F (EditorFixture, LaysOutTheTopBarScreenAndSynthPanel)
{
    EXPECT_EQ (content().getTopBar().getBounds(), Rect (0, 0, 1049, 28));
    // The screen runs from y 73 to 296 and the synth panel starts right there. Both have a
    // 38-pixel margin on each side: 38 + 973 + 38 = 1049.
    EXPECT_EQ (content().getScreen().getBounds(), Rect (38, 73, 973, 223));
    EXPECT_EQ (synthPanel().getBounds(), Rect (38, 296, 973, 420));
    EXPECT_EQ (content().getBackground().getBounds(), Rect (0, 0, 1049, 720));

    // (1049 - 440) / 2 = 304.5, so the preset loader sits centred at x 304. Its children's bounds
    // are relative to it.
    EXPECT_EQ (presetLoader().getBounds(), Rect (304, 0, 440, 28));
    EXPECT_EQ (presetLoader().getPreviousButton().getBounds(), Rect (8, 0, 28, 28));
    EXPECT_EQ (presetLoader().getNextButton().getBounds(), Rect (36, 0, 28, 28));
    EXPECT_EQ (presetLoader().getNameLabel().getBounds(), Rect (64, 0, 312, 28));
    EXPECT_EQ (presetLoader().getRandomButton().getBounds(), Rect (376, 0, 28, 28));
    EXPECT_EQ (presetLoader().getSaveButton().getBounds(), Rect (404, 0, 28, 28));

    // 944 + 105 = 1049, so the tool bar ends flush with the right edge.
    EXPECT_EQ (toolBar().getBounds(), Rect (944, 0, 105, 28));
    EXPECT_EQ (toolBar().getUndoRedoButtons().getBounds(), Rect (4, 0, 56, 28));
    EXPECT_EQ (toolBar().getUndoRedoButtons().getRedoButton().getBounds(), Rect (28, 0, 28, 28));
    EXPECT_EQ (toolBar().getSettingsButton().getBounds(), Rect (73, 0, 28, 28));

    // Positions are relative to the synth panel, with rows 100 pixels apart starting at y 20:
    // voice 2 is at 220 and mixer 3 at 320.
    EXPECT_EQ (synthPanel().getPad (0).getBounds(), Rect (0, 20, 80, 80));
    EXPECT_EQ (synthPanel().getVoicePanel (2).getBounds(), Rect (100, 220, 630, 80));
    EXPECT_EQ (synthPanel().getMixerPanel (3).getBounds(), Rect (750, 320, 104, 80));
    EXPECT_EQ (synthPanel().getMasterPanel().getBounds(), Rect (874, 20, 99, 380));
    EXPECT_EQ (synthPanel().getMixerPanel (0).panDial.getBounds(), Rect (0, 0, 40, 80));
    EXPECT_EQ (synthPanel().getMixerPanel (0).volumeDial.getBounds(), Rect (64, 0, 40, 80));

    auto& master = masterPanel();
    EXPECT_EQ (master.getSyncSwitch().getBounds(), Rect (0, 0, 48, 80));
    EXPECT_EQ (master.getPlaySwitch().getBounds(), Rect (51, 0, 48, 80));
    EXPECT_EQ (master.getSyncSwitch().button.getBounds(), Rect (9, 13, 30, 41));
    EXPECT_EQ (master.getMasterDial().getBounds().getBottom(), 380);
    EXPECT_EQ (master.getMasterDial().getBounds().getWidth(), 70);
    EXPECT_EQ (master.getTempoDial().getY(), 100);

    // The seven dials of a voice are spread over the panel right of its 26-pixel margin.
    const auto& dials = synthPanel().getVoicePanel (0).getControls();
    ASSERT_EQ (dials.size(), 7u);
    EXPECT_EQ (dials.front().dial->getX(), 26);
    EXPECT_EQ (dials.back().dial->getRight(), 630);
}

TEST_F (EditorFixture, ATooSmallContentGivesTheScreenBeforeTheSynthPanel)
{
    // Each case gives the content size, then the screen and synth panel bounds expected for it.
    const std::tuple<int, int, Rect, Rect> cases[] {
        { 1049, 36, Rect (38, 32, 973, 0), Rect (38, 32, 973, 0) },      // at most 8 pixels below the top bar
        { 60, 720, Rect (38, 73, 0, 223), Rect (38, 296, 0, 420) },      // narrower than 77
        { 1049, 300, Rect (38, 73, 973, 223), Rect (38, 296, 973, 0) },  // the screen first
    };

    for (const auto& [width, height, screenBounds, synthBounds] : cases)
    {
        content().setSize (width, height);
        // In the third case the screen keeps its full 223 pixels and the synth panel gets no
        // height.
        EXPECT_EQ (content().getScreen().getBounds(), screenBounds) << width << " x " << height;
        EXPECT_EQ (synthPanel().getBounds(), synthBounds) << width << " x " << height;
    }
}

TEST_F (EditorFixture, TooltipsFollowTheDefaultSettings)
{
    EXPECT_NE (content().getTooltipWindow().getWindow(), nullptr);

    deps.defaultSettings.tooltipsEnabled = false;
    // The tooltip window follows the defaults without running the message loop.
    EXPECT_EQ (content().getTooltipWindow().getWindow(), nullptr);

    deps.defaultSettings.tooltipsEnabled = true;
    EXPECT_NE (content().getTooltipWindow().getWindow(), nullptr);
}

TEST_F (EditorFixture, OpeningTheEditorOrLoadingAPresetWritesNothingAndRecordsNoUndo)
{
    // The editor is destroyed first, so the state is captured with no editor present and the new
    // editor is built from scratch.
    editor.reset();
    runPendingMessages();
    deps.undoManager.clearUndoHistory();

    const auto before = deps.stateManager.createStateXml()->toString();
    editor.reset (dynamic_cast<VintorPluginEditor*> (processor.createEditorIfNeeded()));
    runPendingMessages();

    EXPECT_EQ (deps.stateManager.createStateXml()->toString(), before);
    EXPECT_FALSE (deps.undoManager.canUndo());

    loadPreset (5);
    const auto loaded = deps.stateManager.createStateXml()->toString();
    // The state is captured just after the load. Messages still queued must write nothing more and
    // record no undo step.
    runPendingMessages();
    EXPECT_EQ (deps.stateManager.createStateXml()->toString(), loaded);
    EXPECT_FALSE (deps.undoManager.canUndo());
}

TEST (VintorPluginEditor, TwoInstancesEditorsWorkSideBySide)
{
    VintorPluginProcessor first, second;
    orbo::test::runPendingMessages();

    std::unique_ptr<juce::AudioProcessorEditor> a (first.createEditorIfNeeded());
    std::unique_ptr<juce::AudioProcessorEditor> b (second.createEditorIfNeeded());
    orbo::test::runPendingMessages();

    // Zoom set on the first instance resizes only that instance's editor.
    first.getDependencies().settings.uiScale = 2.0f;
    EXPECT_EQ (a->getWidth(), 2098);
    EXPECT_EQ (b->getWidth(), 1049);

    b.reset();
    orbo::test::runPendingMessages();
    first.getDependencies().presetManager.loadPresetAtIndex (3);
    orbo::test::runPendingMessages();
    // The zoom survives closing the other editor and loading a preset.
    EXPECT_EQ (a->getWidth(), 2098);
    a.reset();
    orbo::test::runPendingMessages();
}
