/*
 * Tests SequencerPanel layout and its pattern selector. A click on a pattern button sets the
 * activePattern parameter at once. The pattern panel is rebuilt only after an audio block lets the
 * sequencer take the new value. The undo step for that change appears only once the parameter
 * state has written its tree. A last test copies, pastes and clears patterns through
 * PatternSelectorButton against the shared clipboard and undo manager.
 */
#include "SequencerEditorFixture.h"
#include "core/ParameterInfo.h"
#include "editor/sequencer/SequencerGUIState.h"
#include "editor/sequencer/SequencerPanel.h"
#include "ui/GuiTest.h"

namespace orbo
{
namespace
{
    using orbo::test::TestWindow;

    struct PanelTest : orbo::test::SequencerEditorFixture
    {
        void build()
        {
            panel = std::make_unique<vintor::SequencerPanel> (dependencies().parameterState, dependencies().parameters, sequencerState(),
                                                              guiState(), dependencies().clipboard, undoManager());
            panel->setBounds (0, 0, 973, 223);

            // Without the product look the buttons want no size; give them room to be clicked.
            auto& selector = panel->getPatternSelector();
            selector.setBounds (700, 180, 160, 20);
            for (int i = 0; i < 4; ++i)
                patternButton (i).setBounds (i * 40, 0, 40, 20);
        }

        juce::RangedAudioParameter& activePattern()
        {
            // Looked up by the parameter's id string in the parameter state.
            return *dependencies().parameterState.getParameter (vintor::parameterInfo::activePattern.id.toString());
        }

        vintor::detail::PatternSelectorButton& patternButton (int i) { return *panel->getPatternSelector().getButtons()[(std::size_t) i]; }

        /** One audio block, in which the sequencer sees the parameter, then the loop turns that
            follow it. */
        void playOneBlock()
        {
            processor.prepareToPlay (48000.0, 64);
            juce::AudioBuffer<float> buffer (processor.getTotalNumOutputChannels(), 64);
            juce::MidiBuffer midi;
            processor.processBlock (buffer, midi);
            orbo::test::runPendingMessages();
        }

        std::unique_ptr<vintor::SequencerPanel> panel;
    };
}

TEST_F (PanelTest, LaysThePatternPanelAndTheSelectorOut)
{
    build();
    // A resize relays out the children and overrides the selector bounds set in build().
    panel->setBounds (0, 0, 300, 100);
    // At 300 by 100 the pattern panel keeps 10 pixels on each side and 1 at the top and bottom.
    EXPECT_EQ (panel->getPatternPanel()->getBounds(), juce::Rectangle<int> (10, 1, 280, 98));

    const auto selector = panel->getPatternSelector().getBounds();
    EXPECT_EQ (selector.getRight(), 290);
    // The selector's right edge lines up with the pattern panel at 290. It runs from y = 69 to 89,
    // 10 above the bottom.
    EXPECT_EQ (selector.getY(), 69);
    EXPECT_EQ (selector.getHeight(), 20);
}

TEST_F (PanelTest, APatternClickSetsTheParameterInOneUndoStepAndThePanelFollowsAfterABlock)
{
    ORBO_REQUIRE_DISPLAY();
    build();
    TestWindow window (*panel);
    EXPECT_TRUE (patternButton (0).isSelected());

    auto* oldPatternPanel = panel->getPatternPanel();
    window.click (patternButton (1), patternButton (1).getLocalBounds().getCentre().toFloat());

    EXPECT_TRUE (patternButton (1).isSelected());
    EXPECT_FALSE (patternButton (0).isSelected());
    // With four patterns on the normalized range, index 1 reads 1 / 3.
    EXPECT_NEAR (activePattern().getValue(), 1.0f / 3.0f, 1.0e-6f);

    playOneBlock();
    EXPECT_EQ (sequence().activePatternIndex.load(), 1u);
    ASSERT_NE (panel->getPatternPanel(), nullptr);
    // Compared only as an address; the old panel is not touched.
    EXPECT_NE (panel->getPatternPanel(), oldPatternPanel) << "rebuilt for pattern B";
    EXPECT_EQ (panel->getPatternPanel()->trackSteps[0]->getTrack(), sequence().patterns.getObjects()[1]->tracks.getObjects()[0]);

    // The parameter state writes its tree, and so the undo history, on its own timer.
    ASSERT_TRUE (orbo::test::runMessageLoopUntil ([this] { return undoManager().canUndo(); }));
    // Runs further turns, so the single-transaction check at the end also covers later timer
    // writes.
    orbo::test::runMessageLoop (250);
    undoManager().undo();
    EXPECT_EQ (activePattern().getValue(), 0.0f);
    EXPECT_TRUE (patternButton (0).isSelected()) << "the selector follows the parameter";
    EXPECT_FALSE (undoManager().canUndo()) << "one transaction";
}

TEST_F (PanelTest, CopyPasteAndClearOfPatterns)
{
    build();
    auto& a = patternButton (0);
    auto& c = patternButton (2);
    EXPECT_FALSE (dependencies().clipboard.holdsPattern()) << "Paste is disabled before a copy";

    step (0, 3)->isEnabled = true;
    // Pattern A is given a step and a bpm of 99 before the history is cleared, so the snapshot
    // holds them.
    sequence().patterns.getObjects()[0]->bpm = 99.0f;
    undoManager().clearUndoHistory();
    const auto before = sequenceXml();

    a.copyPattern (sequence());
    EXPECT_FALSE (undoManager().canUndo()) << "copy is not an edit";
    c.pastePattern (sequence());

    const auto patterns = sequencerState().getSequenceTree();
    // Children of the sequence tree are the patterns by index, so pattern C now matches pattern A.
    EXPECT_TRUE (patterns.getChild (2).isEquivalentTo (patterns.getChild (0)));
    // One undo takes the paste back to the snapshot.
    expectOneUndoRestores (before);

    c.pastePattern (sequence());
    patternButton (3).pastePattern (sequence());
    // Neither a paste nor the undo of one empties the clipboard, so pattern D also gets pattern A.
    EXPECT_TRUE (patterns.getChild (3).isEquivalentTo (patterns.getChild (0))) << "the clipboard keeps its pattern";

    a.clearPattern (sequence());
    // Clearing resets the bpm to 120 and turns off every step.
    EXPECT_EQ ((double) patterns.getChild (0)[ids::bpm], 120.0);
    EXPECT_FALSE (patterns.getChild (0).toXmlString().contains ("isEnabled=\"1\"")) << "no step left on";
    undoManager().undo();
    EXPECT_EQ ((double) patterns.getChild (0)[ids::bpm], 99.0) << "one undo restores the cleared pattern";
}

} // namespace orbo
