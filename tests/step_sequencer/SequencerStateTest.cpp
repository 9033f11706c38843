#include "PendingMessages.h"

#include "step_sequencer/SequencerState.h"

#include <gtest/gtest.h>

#include <thread>

using orbo::vintor::SequencerState;
namespace orbo::step_sequencer
{
namespace ids = orbo::vintor::ids;

namespace
{
    struct StateFixture
    {
        StateFixture()
        {
            test::runMessageLoop();
            compiled = state.patternCompiled.connect ([this] (std::shared_ptr<Pattern>) { ++compilations; });
            replaced = state.stateReplaced.connect ([this] { ++replacements; });
        }

        Step& step (int track, int index)
        {
            return *state.getSequence().patterns.getObjects()[0]->tracks.getObjects()[(size_t) track]->steps.getObjects()[(size_t) index];
        }

        std::size_t eventsOfTrack (int track)
        {
            const orbo::vintor::CompiledPatternExchange::ScopedAccess access (state.getRecords());
            return access.record->tracks[(size_t) track].events.size();
        }

        SequencerState state { nullptr };
        int compilations = 0;
        int replacements = 0;
        orbo::Connection compiled, replaced;
    };
}

TEST (SequencerState, CompilesTheActivePatternAfterEachUpdate)
{
    StateFixture f;
    EXPECT_EQ (f.eventsOfTrack (0), 0u);
    {
        const orbo::vintor::CompiledPatternExchange::ScopedAccess access (f.state.getRecords());
        EXPECT_EQ (access.record->tracks[0].lengthPPQ, 4.0);   // the first compilation happened
    }

    f.step (0, 0).isEnabled = true;
    f.step (2, 5).isEnabled = true;
    test::runMessageLoop();
    EXPECT_EQ (f.compilations, 1);
    EXPECT_EQ (f.eventsOfTrack (0), 5u);
    EXPECT_EQ (f.eventsOfTrack (2), 5u);

    f.state.getSequence().patterns.getObjects()[0]->tracks.getObjects()[2]->isMuted = true;
    test::runMessageLoop();
    EXPECT_EQ (f.eventsOfTrack (2), 0u);
}

// Every selectable pattern stays compiled, so that a switch finds its record ready: an edit of a
// pattern that does not play (an undo, a paste) compiles that pattern's record, without telling
// the editor of a compilation and without changing the record that plays.
TEST (SequencerState, KeepsEveryPatternCompiled)
{
    juce::UndoManager undo;
    SequencerState state (undo);
    test::runMessageLoop();
    int compilations = 0;
    auto connection = state.patternCompiled.connect ([&compilations] (std::shared_ptr<Pattern>) { ++compilations; });

    const auto eventsOf = [&state] (std::uint64_t pattern, int track)
    {
        const orbo::vintor::CompiledPatternExchange::ScopedAccess access (state.getRecords (pattern));
        return access.record->tracks[(size_t) track].events.size();
    };

    const auto& patterns = state.getSequence().patterns.getObjects();
    for (std::uint64_t p = 0; p < 4; ++p)
    {
        const orbo::vintor::CompiledPatternExchange::ScopedAccess access (state.getRecords (p));
        EXPECT_EQ (access.record->bpm, std::optional<double> (120.0)) << "every pattern is compiled from the start";
    }

    undo.beginNewTransaction();
    patterns[2]->tracks.getObjects()[1]->steps.getObjects()[3]->isEnabled.setValue (true, &undo);
    patterns[3]->bpm.setValue (90.0f, &undo);
    test::runMessageLoop();
    EXPECT_EQ (eventsOf (2, 1), 5u);
    {
        const orbo::vintor::CompiledPatternExchange::ScopedAccess access (state.getRecords (3));
        EXPECT_EQ (access.record->bpm, std::optional<double> (90.0));
    }

    undo.undo();
    test::runMessageLoop();
    EXPECT_EQ (eventsOf (2, 1), 0u);
    EXPECT_EQ (compilations, 0);
    EXPECT_EQ (&state.getRecords(), &state.getRecords (0)) << "the active pattern still plays";
}

TEST (SequencerState, ReplacingTheStateRebuildsTheSequence)
{
    StateFixture f;
    f.state.replaceState (juce::ValueTree ("OTHER"));
    f.state.replaceState (f.state.getSequenceTree());
    test::runMessageLoop();
    EXPECT_EQ (f.replacements, 0);
    EXPECT_EQ (f.compilations, 0);

    juce::ValueTree restored (ids::SEQUENCE);
    auto pattern = makeDefaultPatternTree();
    juce::ValueTree step (ids::STEP);
    step.setProperty (ids::isEnabled, true, nullptr);
    pattern.getChild (0).appendChild (step, nullptr);
    restored.appendChild (pattern, nullptr);

    f.state.replaceState (restored);
    EXPECT_EQ (f.state.getSequenceTree(), restored);   // the tree at once, the model later
    test::runMessageLoop();

    EXPECT_EQ (f.replacements, 1);
    EXPECT_EQ (f.compilations, 1);
    EXPECT_EQ (restored.getNumChildren(), 4);
    EXPECT_EQ (f.state.getSequence().patterns.getObjects()[0]->state, restored.getChild (0));
    EXPECT_EQ (f.eventsOfTrack (0), 5u);
}

// What the next block plays is finished when replaceState returns: every selectable pattern of the
// restored tree, completed to four, compiled and published before the message loop runs. The old
// sequence's update, still due on the message thread, leaves the restored records alone.
TEST (SequencerState, ARestoredTreeIsCompiledBeforeReplaceStateReturns)
{
    StateFixture f;
    f.step (1, 3).isEnabled = true;   // an edit of the old sequence, whose update is still due
    const auto oldPattern = f.state.getSequence().patterns.getObjects()[0];

    // Pattern p of the restored tree: p + 1 steps of track p, at 100 + p beats per minute.
    juce::ValueTree restored (ids::SEQUENCE);
    for (int p = 0; p < 3; ++p)
    {
        auto pattern = makeDefaultPatternTree();
        pattern.setProperty (ids::bpm, 100.0 + p, nullptr);
        for (int k = 0; k <= p; ++k)
        {
            juce::ValueTree step (ids::STEP);
            step.setProperty (ids::isEnabled, true, nullptr);
            pattern.getChild (p).appendChild (step, nullptr);
        }
        restored.appendChild (pattern, nullptr);
    }

    const auto replacements = f.state.getReplacementCount();
    f.state.replaceState (restored);
    f.state.compilePattern (oldPattern);   // what the old sequence's update does

    EXPECT_EQ (f.state.getReplacementCount(), replacements + 1);
    EXPECT_EQ (restored.getNumChildren(), 4);
    for (std::uint64_t p = 0; p < 4; ++p)
    {
        const orbo::vintor::CompiledPatternExchange::ScopedAccess access (f.state.getRecords (p));
        EXPECT_EQ (access.record->bpm, std::optional<double> (p < 3 ? 100.0 + (double) p : 120.0)) << "pattern " << p;
        for (size_t track = 0; track < 4; ++track)
            EXPECT_EQ (access.record->tracks[track].events.size(), track == p && p < 3 ? 5 * (p + 1) : 0u) << "pattern " << p << ", track " << track;
    }
    EXPECT_EQ (f.compilations, 0) << "the editor hears of compilations on the message thread";
}

TEST (SequencerState, APostedRebuildDoesNotOutliveTheState)
{
    {
        SequencerState state (nullptr);
        state.replaceState (juce::ValueTree (ids::SEQUENCE));
    }
    test::runMessageLoop();   // the posted job finds the state gone and does nothing
    SUCCEED();
}

// Some plug-in formats run the message loop on a thread of its own while the host restores state and
// destroys the instance from another: the posted rebuilds must neither race nor outlive the state.
TEST (SequencerState, AHostThreadMayReplaceAndDestroyWhileTheMessageThreadRuns)
{
    auto state = std::make_unique<SequencerState> (nullptr);
    std::atomic<bool> done { false };

    std::thread host ([&]
    {
        for (int i = 0; i < 20; ++i)
        {
            juce::ValueTree restored (ids::SEQUENCE);
            restored.appendChild (makeDefaultPatternTree(), nullptr);
            state->replaceState (restored);
        }

        state.reset();
        done = true;
    });

    while (! done)
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            std::this_thread::yield();

    host.join();
    test::runMessageLoop();
    SUCCEED();
}

TEST (SequencerState, ACompilationWaitsForTheBlockThatHoldsTheRecord)
{
    StateFixture f;
    f.step (0, 0).isEnabled = true;

    std::atomic<bool> holding { false };
    std::atomic<bool> released { false };
    std::size_t eventsSeenInBlock = 99;

    std::thread audio ([&]
    {
        const orbo::vintor::CompiledPatternExchange::ScopedAccess access (f.state.getRecords());
        holding = true;
        std::this_thread::sleep_for (std::chrono::milliseconds (50));
        eventsSeenInBlock = access.record->tracks[0].events.size();
        released = true;
    });

    while (! holding)
        std::this_thread::yield();

    f.state.compilePattern (f.state.getSequence().patterns.getObjects()[0]);
    EXPECT_TRUE (released.load());
    audio.join();

    EXPECT_EQ (eventsSeenInBlock, 0u);    // the block finished with the old record
    EXPECT_EQ (f.eventsOfTrack (0), 5u);  // the next one plays the new
}

// A simulated audio thread takes, reads and puts back records while the message thread compiles
// over and over; every record it sees must be whole. Run under ThreadSanitizer as well.
TEST (SequencerState, HandOverUnderConcurrentCompilations)
{
    StateFixture f;
    std::atomic<bool> stop { false };
    std::atomic<int> blocks { 0 };
    std::atomic<bool> torn { false };

    std::thread audio ([&]
    {
        while (! stop)
        {
            auto* sequence = f.state.takeSequence();
            if (sequence != nullptr)
                (void) sequence->activePatternIndex.load();
            f.state.returnSequence (sequence);

            const orbo::vintor::CompiledPatternExchange::ScopedAccess access (f.state.getRecords());
            if (access.record == nullptr)
            {
                torn = true;
                continue;
            }

            const auto& events = access.record->tracks[0].events;
            // Step k enabled adds a note and four lane values: the record holds whole steps.
            if (events.size() % 5 != 0 || access.record->tracks[0].lengthPPQ != 4.0)
                torn = true;

            ++blocks;
        }
    });

    // However the two threads are scheduled, the audio thread runs many blocks among the compilations.
    for (int i = 0; i < 300 || (blocks < 300 && ! torn); ++i)
    {
        f.step (0, i % 16).isEnabled = (i / 16) % 2 == 0;
        f.state.compilePattern (f.state.getSequence().patterns.getObjects()[0]);

        if (i % 100 == 50)
        {
            f.state.replaceState (juce::ValueTree (ids::SEQUENCE));
            test::runMessageLoop();
        }
    }

    stop = true;
    audio.join();
    EXPECT_FALSE (torn.load());
    EXPECT_GT (blocks.load(), 0);
}

} // namespace orbo::step_sequencer
