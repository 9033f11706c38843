// An export (offline rendering, as a DAW bounces a song) that switches patterns by automation while
// the user edits the sequence on the message thread. The rendering thread must never read what the
// message thread changes or frees: this test runs under AddressSanitizer and ThreadSanitizer too.

#include "MessageLoop.h"
#include "core/SettablePlayHead.h"

#include "core/VintorPluginProcessor.h"
#include "editor/sequencer/SequencerModulationTrackLane.h"
#include "editor/sequencer/SequencerTrackSelector.h"

#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <thread>

namespace
{
    constexpr int patternNotes[] { 36, 38, 40, 41 };
}

// Pattern p plays only track p, on every step. The export switches pattern in every block; the
// user meanwhile sets lane values, clears the track that plays, undoes and redoes. Every block must
// play the pattern chosen for it and nothing of another.
TEST (ExportWhileEditing, PatternSwitchesNeverReadTheModelTheMessageThreadEdits)
{
    VintorPluginProcessor processor;
    orbo::test::runPendingMessages();
    processor.setCurrentProgram (0);
    orbo::test::runPendingMessages();

    auto& deps = processor.getDependencies();
    const auto& patterns = deps.sequencerState.getSequence().patterns.getObjects();
    for (size_t p = 0; p < 4; ++p)
        for (const auto& step : patterns[p]->tracks.getObjects()[p]->steps.getObjects())
            step->isEnabled = true;
    orbo::test::runPendingMessages();

    auto* sync = deps.parameterState.getParameter ("syncTransportWithHost");
    sync->setValueNotifyingHost (1.0f);

    orbo::test::SettablePlayHead host;
    host.info.setBpm (120.0);
    host.info.setIsPlaying (true);
    processor.setPlayHead (&host);
    processor.setNonRealtime (true);
    processor.prepareToPlay (48000.0, 512);

    constexpr int minimumBlocks = 3000;
    constexpr int minimumEditRounds = 300;
    std::atomic<int> editRounds { 0 };
    std::atomic<bool> exported { false };
    std::atomic<int> foreignNotes { 0 };
    std::set<int> heard;

    std::thread exporter ([&]
    {
        // As JUCE's VST3 wrapper applies automation inside its process call, then renders.
        auto* pattern = deps.parameterState.getParameter ("activePattern");
        juce::AudioBuffer<float> buffer (2, 512);
        juce::MidiBuffer midi;

        for (int block = 0; block < minimumBlocks || editRounds.load() < minimumEditRounds; ++block)
        {
            const auto chosen = block % 4;
            const auto value = pattern->convertTo0to1 ((float) chosen);
            static_cast<juce::AudioProcessorParameter*> (pattern)->setValue (value);
            pattern->sendValueChangedMessageToListeners (value);

            processor.setNonRealtime (true);
            host.info.setTimeInSamples ((juce::int64) block * 512);
            host.info.setPpqPosition ((double) block * 512.0 / 24000.0);
            midi.clear();
            processor.processBlock (buffer, midi);

            for (const auto event : midi)
            {
                if (! event.getMessage().isNoteOn())
                    continue;

                heard.insert (event.getMessage().getNoteNumber());
                if (event.getMessage().getNoteNumber() != patternNotes[chosen])
                    ++foreignNotes;
            }
        }

        exported = true;
    });

    // The user, on the message thread, edits the playing track of each pattern in turn, as the
    // editor's lane and track menu do.
    for (int round = 0; ! exported.load(); ++round)
    {
        const auto p = (size_t) round % 4;
        const auto track = deps.sequencerState.getSequence().patterns.getObjects()[p]->tracks.getObjects()[p];
        const auto lane = track->ccs.getObjects()[0]->controllerNumber.get();
        auto& undo = deps.undoManager;

        undo.beginNewTransaction();
        for (const auto& step : track->steps.getObjects())
            orbo::vintor::SequencerModulationTrackLane::setStepControllerValue (*step, lane, (float) (round % 7) / 7.0f);
        orbo::test::runPendingMessages();

        orbo::vintor::detail::TrackSelectorButton::clearTrack (*track);
        orbo::test::runPendingMessages();

        undo.undo();
        orbo::test::runPendingMessages();
        undo.redo();
        orbo::test::runPendingMessages();
        undo.undo();
        orbo::test::runPendingMessages();

        ++editRounds;
    }

    exporter.join();
    EXPECT_EQ (foreignNotes.load(), 0) << "a block played a pattern other than the one chosen for it";
    EXPECT_EQ (heard, (std::set<int> { 36, 38, 40, 41 })) << "every pattern must sound for the test to mean anything";
}
