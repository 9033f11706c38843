#include "SequencerEditorFixture.h"
#include "core/ParameterInfo.h"
#include "editor/sequencer/SequencerGUIState.h"
#include "editor/sequencer/SequencerPanel.h"
#include "ui/GuiTest.h"

// A session at the sequencer editor in a real window while the plug-in plays its own transport:
// a beat built by clicks, a drag, the wheel and the arrow keys, undone and redone, and a
// pattern switch, with the notes of the played blocks checked against the edits.
namespace orbo
{
namespace
{
    using orbo::test::TestWindow;

    struct Session : orbo::test::SequencerEditorFixture
    {
        Session()
        {
            dependencies().parameterState.getParameter (vintor::parameterInfo::syncTransportWithHost.id.toString())->setValueNotifyingHost (0.0f);
            processor.prepareToPlay (48000.0, 512);
            dependencies().manualPlayHead.transportPlay (true);

            panel = std::make_unique<vintor::SequencerPanel> (dependencies().parameterState, dependencies().parameters, sequencerState(),
                                                              guiState(), dependencies().clipboard, undoManager());
            panel->setBounds (0, 0, 973, 223);
            layOutPatternButtons();
            window = std::make_unique<TestWindow> (*panel);
        }

        /** Without the product look the buttons want no size: give them room to be clicked. */
        void layOutPatternButtons()
        {
            auto& selector = panel->getPatternSelector();
            selector.setBounds (700, 190, 160, 20);
            for (int i = 0; i < 4; ++i)
                selector.getButtons()[(std::size_t) i]->setBounds (i * 40, 0, 40, 20);
        }

        vintor::SequencerPatternPanel& patternPanel() { return *panel->getPatternPanel(); }

        vintor::SequencerStepComponent& cell (int trackIndex, int column)
        {
            return **std::next (patternPanel().trackSteps[(std::size_t) trackIndex]->getStepComponents().begin(), column);
        }

        void clickStep (int trackIndex, int column)
        {
            auto& c = cell (trackIndex, column);
            window->click (c, c.getLocalBounds().getCentre().toFloat());
            playBlocks (1);
        }

        /** Plays blocks (one bar at 120 bpm is 2 s) and returns the note numbers that started. */
        std::vector<int> playBlocks (int count)
        {
            std::vector<int> notes;
            juce::AudioBuffer<float> buffer (processor.getTotalNumOutputChannels(), 512);

            for (int i = 0; i < count; ++i)
            {
                juce::MidiBuffer midi;
                processor.processBlock (buffer, midi);
                for (const auto metadata : midi)
                    if (metadata.getMessage().isNoteOn())
                        notes.push_back (metadata.getMessage().getNoteNumber());
                orbo::test::runPendingMessages();
            }

            return notes;
        }

        std::vector<int> playOneBar() { return playBlocks (2 * 48000 / 512 + 1); }

        static int count (const std::vector<int>& notes, int note) { return (int) std::count (notes.begin(), notes.end(), note); }

        std::unique_ptr<vintor::SequencerPanel> panel;
        std::unique_ptr<TestWindow> window;
    };
}

TEST_F (Session, ABeatBuiltUndoneRedoneAndSwitched)
{
    ORBO_REQUIRE_DISPLAY();

    for (const auto column : { 0, 4, 8, 12 })
        clickStep (0, column);

    // A drag over the Snare row from column 4 to 5, then the wheel over column 5.
    auto& first = cell (2, 4);
    auto& second = cell (2, 5);
    window->drag (patternPanel(), first.getBounds().translated (patternPanel().trackSteps[2]->getX(), patternPanel().trackSteps[2]->getY()).getCentre().toFloat(),
                  second.getBounds().translated (patternPanel().trackSteps[2]->getX(), patternPanel().trackSteps[2]->getY()).getCentre().toFloat(), 4);
    window->wheel (second, second.getLocalBounds().getCentre().toFloat(), -0.5f);
    EXPECT_TRUE (step (2, 4)->isEnabled.get());
    EXPECT_TRUE (step (2, 5)->isEnabled.get());
    EXPECT_NEAR (step (2, 5)->velocity.get(), 100.0f / 127.0f - 0.25f, 1.0e-6f);

    auto notes = playOneBar();
    EXPECT_EQ (count (notes, 36), 4) << "four kicks in a bar";
    EXPECT_EQ (count (notes, 40), 2) << "two snares";

    // Keys: the track selector took the focus with a click on "K"; down and Return select Drum.
    auto& kick = *patternPanel().trackSelector.getButtons()[0];
    window->click (kick, kick.getLocalBounds().getCentre().toFloat());
    EXPECT_TRUE (window->pressKey (juce::KeyPress (juce::KeyPress::downKey)));
    EXPECT_TRUE (window->pressKey (juce::KeyPress (juce::KeyPress::returnKey)));
    EXPECT_EQ (guiState().selectedTrackIndex.get(), 1);
    EXPECT_FALSE (window->pressKey (juce::KeyPress ('q'))) << "other keys go back to the host";

    // Undo the wheel and the snare drag, then redo the drag.
    undoManager().undo();
    undoManager().undo();
    EXPECT_FALSE (step (2, 4)->isEnabled.get());
    EXPECT_NEAR (step (2, 5)->velocity.get(), 100.0f / 127.0f, 1.0e-6f);
    undoManager().redo();
    EXPECT_TRUE (step (2, 4)->isEnabled.get());
    EXPECT_TRUE (step (2, 5)->isEnabled.get());
    EXPECT_TRUE (cell (2, 5).isVisible());

    notes = playOneBar();
    EXPECT_EQ (count (notes, 40), 2);

    // Pattern B is empty: switching to it silences the bar and rebuilds the views on it.
    auto& b = *panel->getPatternSelector().getButtons()[1];
    window->click (b, b.getLocalBounds().getCentre().toFloat());
    notes = playOneBar();
    EXPECT_EQ (sequence().activePatternIndex.load(), 1u);
    EXPECT_EQ (count (notes, 36), 0);
    EXPECT_EQ (patternPanel().trackSteps[0]->getTrack(), track (0));

    clickStep (0, 2);
    EXPECT_TRUE (sequence().patterns.getObjects()[1]->tracks.getObjects()[0]->steps.getObjects()[2]->isEnabled.get());
    EXPECT_FALSE (sequence().patterns.getObjects()[0]->tracks.getObjects()[0]->steps.getObjects()[2]->isEnabled.get());
}

} // namespace orbo
