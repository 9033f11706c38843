#include "PendingMessages.h"
#include "TrackFixtures.h"

#include "core/ParameterInfo.h"
#include "core/SettablePlayHead.h"
#include "core/TestProcessor.h"
#include "step_sequencer/SequencerProcessor.h"

#include <gtest/gtest.h>

#include <thread>

namespace orbo::step_sequencer
{
using orbo::vintor::SequencerProcessor;
using orbo::vintor::SequencerState;

namespace
{
    juce::AudioProcessorValueTreeState::ParameterLayout makeLayout()
    {
        using namespace orbo::vintor::parameterInfo;
        juce::AudioProcessorValueTreeState::ParameterLayout layout;
        layout.add (std::make_unique<juce::AudioParameterBool> (syncTransportWithHost.parameterID, "sync", false));
        layout.add (std::make_unique<juce::AudioParameterChoice> (activePattern.parameterID, "pattern", juce::StringArray { "A", "B", "C", "D" }, 0));

        for (const auto* style : { &kickProbabilityStyle, &drumProbabilityStyle, &snareProbabilityStyle, &cymbalProbabilityStyle })
            layout.add (std::make_unique<juce::AudioParameterChoice> (style->parameterID, "style", juce::StringArray { "Random", "Deterministic" }, 0));

        return layout;
    }

    /** The sequencer as the plug-in builds it, with a host play head at 120 beats per minute. */
    struct ProcessorFixture
    {
        ProcessorFixture()
        {
            test::runMessageLoop();
            processor.prepareToPlay (48000.0, 512);
            processor.setPlayHead (&host);
            host.info.setBpm (120.0);
            host.info.setIsPlaying (true);
        }

        void setParameter (const orbo::vintor::ParameterInfo& info, float normalised)
        {
            parameters.getParameter (info.id.toString())->setValueNotifyingHost (normalised);
        }

        Step& step (int pattern, int track, int index)
        {
            return *state.getSequence().patterns.getObjects()[(size_t) pattern]->tracks.getObjects()[(size_t) track]->steps.getObjects()[(size_t) index];
        }

        /** Renders blocks of `blockSize` from the host's sample `start`; messages carry absolute samples. */
        std::vector<test::TimedMessage> renderHost (std::int64_t start, std::int64_t samples, int blockSize)
        {
            std::vector<test::TimedMessage> messages;
            for (auto s = start; s < start + samples; s += blockSize)
            {
                host.info.setPpqPosition ((double) s / 24000.0);
                for (const auto& m : processBlock (blockSize))
                    messages.push_back ({ s + m.sample, m.bytes });
            }
            return messages;
        }

        std::vector<test::TimedMessage> processBlock (int blockSize)
        {
            juce::AudioBuffer<float> buffer (2, blockSize);
            juce::MidiBuffer midi;
            processor.processBlock (buffer, midi);
            std::vector<test::TimedMessage> messages;
            for (const auto m : midi)
                messages.push_back ({ m.samplePosition, test::bytesOf (m.getMessage()) });
            return messages;
        }

        orbo::test::TestProcessor owner;
        orbo::AudioProcessorValueTreeState parameters { owner, nullptr, "PARAMETERS", makeLayout() };
        SequencerState state { nullptr };
        ManualAudioPlayHead manualPlayHead;
        SequencerProcessor processor { parameters, state, manualPlayHead };
        orbo::test::SettablePlayHead host;
    };
}

TEST (SequencerProcessor, PlaysTheActivePatternOnTheHostTransport)
{
    ProcessorFixture f;
    f.setParameter (orbo::vintor::parameterInfo::syncTransportWithHost, 1.0f);
    f.step (0, 0, 0).isEnabled = true;
    f.step (0, 2, 4).isEnabled = true;
    test::runMessageLoop();

    const auto messages = f.renderHost (0, 30000, 480);
    const std::vector<test::TimedMessage> expected {
        { 0, "99 24 64" }, { 0, "b9 66 3f" }, { 0, "b9 67 3f" }, { 0, "b9 70 3f" }, { 0, "b9 71 3f" }, { 3000, "89 24 64" },
        { 24000, "99 28 64" }, { 24000, "b9 6a 3f" }, { 24000, "b9 6b 3f" }, { 24000, "b9 74 3f" }, { 24000, "b9 75 3f" }, { 27000, "89 28 64" },
    };
    EXPECT_EQ (messages, expected);
    EXPECT_TRUE (f.state.getTrackPlayHeads()[0].isPlaying.load());
    EXPECT_EQ (f.processor.getName(), "Vintor Sequencer");
}

TEST (SequencerProcessor, RunsItsOwnTransportWhenHostSyncIsOff)
{
    ProcessorFixture f;
    f.step (0, 0, 1).isEnabled = true;
    f.state.getSequence().patterns.getObjects()[0]->bpm = 60.0f;
    test::runMessageLoop();

    EXPECT_TRUE (f.processBlock (480).empty());   // stopped: nothing, and no advance
    EXPECT_EQ (*f.manualPlayHead.getPosition()->getPpqPosition(), 0.0);
    EXPECT_EQ (f.manualPlayHead.getBpm(), 60.0);  // the tempo of the record that plays

    f.manualPlayHead.transportPlay (true);
    std::vector<std::int64_t> onsets;
    for (int block = 0; block < 100; ++block)
        for (const auto& m : f.processBlock (480))
            if (m.bytes.rfind ("99", 0) == 0)
                onsets.push_back (block * 480 + m.sample);

    EXPECT_EQ (onsets, (std::vector<std::int64_t> { 12000 }));   // position 1 at 60 beats per minute
    EXPECT_NEAR (*f.manualPlayHead.getPosition()->getPpqPosition(), 1.0, 1e-9);
}

// A switch by host automation on the audio thread, or by the editor on the message thread: B plays
// from the next block, before the message loop has run, and the audio thread posts nothing; the
// editor hears of the switch once, on the message thread (after the sequence's timer has found an
// audio-thread switch).
TEST (SequencerProcessor, SwitchesPatternsWhilePlaying)
{
    for (const auto onAudioThread : { true, false })
    {
        ProcessorFixture f;
        f.setParameter (orbo::vintor::parameterInfo::syncTransportWithHost, 1.0f);
        f.step (0, 0, 0).isEnabled = true;
        f.step (1, 0, 8).isEnabled = true;
        test::runMessageLoop();

        EXPECT_EQ (f.renderHost (0, 4800, 480).size(), 6u);

        int switches = 0;
        auto connection = f.state.getSequence().activePatternSwitched.connect ([&switches] { ++switches; });

        const auto selectB = [&f] { f.setParameter (orbo::vintor::parameterInfo::activePattern, 1.0f / 3.0f); };
        if (onAudioThread)
            std::thread (selectB).join();
        else
            selectB();

        const auto messages = f.renderHost (4800, 96000 - 4800, 480);
        ASSERT_EQ (messages.size(), 6u) << (onAudioThread ? "audio thread" : "message thread");
        EXPECT_EQ (messages.front(), (test::TimedMessage { 48000, "99 24 64" }));
        EXPECT_EQ (f.state.getSequence().activePatternIndex.load(), 1u);

        EXPECT_TRUE (orbo::test::runMessageLoopUntil ([&f] { return f.state.getSequence().pendingUpdates.load() == 0; }));
        orbo::test::runMessageLoop (3 * Sequence::audioThreadPollMilliseconds);
        EXPECT_EQ (switches, 1) << (onAudioThread ? "audio thread" : "message thread");
    }
}

// Offline, the block that switches already plays the new pattern at its tempo, from the record the
// message thread compiled beforehand; the editor hears of it on the message thread afterwards.
TEST (SequencerProcessor, OfflineASwitchPlaysTheNewPatternFromItsBlock)
{
    ProcessorFixture f;
    f.setParameter (orbo::vintor::parameterInfo::syncTransportWithHost, 1.0f);
    f.step (2, 1, 2).isEnabled = true;
    f.state.getSequence().patterns.getObjects()[2]->bpm = 90.0f;
    test::runMessageLoop();
    f.processor.setNonRealtime (true);

    int editorCompilations = 0;
    auto connection = f.state.patternCompiled.connect ([&editorCompilations] (std::shared_ptr<Pattern>) { ++editorCompilations; });

    f.setParameter (orbo::vintor::parameterInfo::activePattern, 2.0f / 3.0f);
    const auto messages = f.renderHost (12000, 480, 480);
    ASSERT_FALSE (messages.empty());
    EXPECT_EQ (messages.front(), (test::TimedMessage { 12000, "99 26 64" }));
    EXPECT_EQ (f.manualPlayHead.getBpm(), 90.0);
    EXPECT_EQ (editorCompilations, 0);   // nothing was emitted on the rendering thread

    EXPECT_TRUE (orbo::test::runMessageLoopUntil ([&editorCompilations] { return editorCompilations > 0; }));
    orbo::test::runMessageLoop (3 * Sequence::audioThreadPollMilliseconds);
    EXPECT_EQ (editorCompilations, 1);   // the editor hears of it on the message thread
}

// Replaced early in the third pass, whether or not the message loop runs before the next block:
// the rest of that pass counts as the first again.
TEST (SequencerProcessor, AStateReplacementRestartsThePassCount)
{
    for (const auto messagesFirst : { false, true })
    {
        ProcessorFixture f;
        f.setParameter (orbo::vintor::parameterInfo::syncTransportWithHost, 1.0f);
        f.step (0, 0, 8).isEnabled = true;
        f.step (0, 0, 8).condition = Condition::fromName ("1st", Step::defaultCondition());
        test::runMessageLoop();

        EXPECT_EQ (f.renderHost (0, 96000 * 2 + 4800, 4800).size(), 6u);   // first pass only

        f.state.replaceState (f.state.getSequenceTree().createCopy());
        if (messagesFirst)
            test::runMessageLoop();

        const auto messages = f.renderHost (96000 * 2 + 4800, 96000 - 4800, 4800);
        ASSERT_EQ (messages.size(), 6u) << (messagesFirst ? "after the message loop" : "at once");
        EXPECT_EQ (messages.front().sample, 96000 * 2 + 48000);
    }
}

// A restored tree plays from the next block, before the message loop has run: its active pattern
// (chosen by the parameter), from its record, at its tempo on the own transport, in real time and
// offline. The model rebuilt later on the message thread compiles the same record.
TEST (SequencerProcessor, ARestoredTreePlaysFromTheNextBlock)
{
    for (const auto offline : { false, true })
    {
        ProcessorFixture f;
        f.step (0, 2, 0).isEnabled = true;   // the old pattern A: a snare on every beat one
        test::runMessageLoop();
        f.processor.setNonRealtime (offline);
        f.manualPlayHead.transportPlay (true);

        // The restored tree: pattern C at 60 beats per minute with a kick on the second sixteenth.
        const auto& kickStepTree = f.step (2, 0, 1).state;
        auto restored = f.state.getSequenceTree().createCopy();
        restored.getChild (2).setProperty (orbo::vintor::ids::bpm, 60.0, nullptr);
        restored.getChild (2).getChild (0).getChild (kickStepTree.getParent().indexOf (kickStepTree))
            .setProperty (orbo::vintor::ids::isEnabled, true, nullptr);

        f.setParameter (orbo::vintor::parameterInfo::activePattern, 2.0f / 3.0f);
        f.state.replaceState (restored);

        std::vector<std::int64_t> onsets;
        for (int block = 0; block < 50; ++block)
            for (const auto& m : f.processBlock (480))
                if (m.bytes.rfind ("99", 0) == 0)
                    onsets.push_back (block * 480 + m.sample);

        EXPECT_EQ (onsets, (std::vector<std::int64_t> { 12000 })) << (offline ? "offline" : "real time");
        EXPECT_EQ (f.manualPlayHead.getBpm(), 60.0);

        test::runMessageLoop();
        const orbo::vintor::CompiledPatternExchange::ScopedAccess access (f.state.getRecords (2));
        EXPECT_EQ (access.record->bpm, std::optional<double> (60.0));
        EXPECT_EQ (access.record->tracks[0].events.size(), 5u);
    }
}

TEST (SequencerProcessor, NoPlayHeadOrPositionPlaysNothing)
{
    ProcessorFixture f;
    f.setParameter (orbo::vintor::parameterInfo::syncTransportWithHost, 1.0f);
    f.step (0, 0, 0).isEnabled = true;
    test::runMessageLoop();
    f.processor.setPlayHead (nullptr);
    EXPECT_TRUE (f.processBlock (480).empty());
}

} // namespace orbo::step_sequencer
