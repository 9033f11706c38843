// A host may call the plug-in from a thread of its own while its message thread waits for that
// thread: a batch renderer joins its render thread, a host's UI thread waits for a loader or an
// autosave. Every call returns, what it set plays from the next block and is what the instance
// then saves, and the model the editor shows catches up once the message thread runs again.

#include "MessageLoop.h"
#include "core/SettablePlayHead.h"

#include "core/VintorPluginProcessor.h"
#include "state/StateManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

// A namespace of its own: the tests compile in unity batches.
namespace orbo::test::message_thread_blocked
{
namespace
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 512;
    constexpr int program = 9; // a program other than the one each instance starts on

    /** Runs `work` on a host thread while this thread, the message thread, waits for it without
        turning the message loop. True when the work finished within a bound that only a fault
        reaches; otherwise the message loop is turned until it does, so that a call that waits for
        the message thread fails the test instead of hanging it. */
    bool runWhileMessageThreadWaits (const std::function<void()>& work)
    {
        juce::WaitableEvent finished;
        std::thread hostThread ([&] { work(); finished.signal(); });
        const auto returned = finished.wait (generousTimeoutMilliseconds);

        if (! returned)
            runMessageLoopUntil ([&] { return finished.wait (0); });

        hostThread.join();
        return returned;
    }

    /** An instance on the host's transport, without oversampling, prepared and settled. */
    struct Instance
    {
        Instance()
        {
            auto& dependencies = processor.getDependencies();
            dependencies.settings.oversamplingFactor = orbo::AtomicWrapper<int> (0);
            *dependencies.parameters.syncTransportWithHost = true;
            processor.setPlayHead (&host);
            processor.prepareToPlay (sampleRate, blockSize);
            runMessageLoop (50);
        }

        juce::MemoryBlock getState()
        {
            juce::MemoryBlock state;
            processor.getStateInformation (state);
            return state;
        }

        /** The note-ons of one second from the transport's start, at their samples. */
        std::vector<std::pair<int, int>> renderNoteOns()
        {
            host.info.setBpm (120.0);
            host.info.setIsPlaying (true);

            std::vector<std::pair<int, int>> notes;
            juce::AudioBuffer<float> buffer (2, blockSize);
            juce::MidiBuffer midi;

            for (int start = 0; start < (int) sampleRate; start += blockSize)
            {
                host.info.setTimeInSamples (start);
                host.info.setPpqPosition (start / (sampleRate / 2.0));
                midi.clear();
                processor.processBlock (buffer, midi);

                for (const auto event : midi)
                    if (event.getMessage().isNoteOn())
                        notes.emplace_back (start + event.samplePosition, event.getMessage().getNoteNumber());
            }

            return notes;
        }

        std::string modelState()
        {
            return processor.getDependencies().stateManager.createStateXml()->toString().toStdString();
        }

        VintorPluginProcessor processor;
        orbo::test::SettablePlayHead host;
    };

    std::string text (const juce::MemoryBlock& block)
    {
        return block.toString().toStdString();
    }
}

// A state or a program set from a host thread while the message thread waits for it: the call
// returns, the next block plays it, the instance saves it byte for byte and reports the program,
// and once the message loop runs the editor's model holds it too.
TEST (MessageThreadBlocked, AStateOrProgramSetFromAHostThreadPlaysAndSavesAtOnceAndTheModelFollows)
{
    Instance settled;
    settled.processor.setCurrentProgram (program);
    runMessageLoop (50);
    const auto expectedState = settled.getState();
    const auto expectedModel = settled.modelState();
    const auto expectedNotes = settled.renderNoteOns();
    ASSERT_FALSE (expectedNotes.empty());

    struct Way
    {
        const char* name;
        std::function<void (VintorPluginProcessor&)> set;
    };

    const Way ways[] {
        { "setCurrentProgram", [] (VintorPluginProcessor& processor) { processor.setCurrentProgram (program); } },
        { "setStateInformation", [&expectedState] (VintorPluginProcessor& processor)
          { processor.setStateInformation (expectedState.getData(), (int) expectedState.getSize()); } },
    };

    for (const auto& way : ways)
    {
        SCOPED_TRACE (way.name);
        Instance subject;
        ASSERT_NE (subject.processor.getCurrentProgram(), program);

        juce::MemoryBlock savedOnHostThread;
        int programOnHostThread = -1;
        std::vector<std::pair<int, int>> played;

        ASSERT_TRUE (runWhileMessageThreadWaits ([&]
        {
            way.set (subject.processor);
            programOnHostThread = subject.processor.getCurrentProgram();
            subject.processor.getStateInformation (savedOnHostThread);
            played = subject.renderNoteOns();
        }));

        EXPECT_EQ (programOnHostThread, program);
        EXPECT_EQ (text (savedOnHostThread), text (expectedState));
        EXPECT_EQ (played, expectedNotes);

        runPendingMessages();
        EXPECT_EQ (subject.modelState(), expectedModel);
        EXPECT_EQ (text (subject.getState()), text (expectedState));
        EXPECT_EQ (subject.processor.getCurrentProgram(), program);
    }
}

// A state saved from a host thread while the message thread waits, with nothing set before:
// the call returns the state that the message thread would save.
TEST (MessageThreadBlocked, AStateSavedFromAHostThreadIsTheOneTheMessageThreadSaves)
{
    Instance subject;
    subject.processor.setCurrentProgram (program);
    runMessageLoop (50);
    const auto expected = subject.getState();

    juce::MemoryBlock saved;
    ASSERT_TRUE (runWhileMessageThreadWaits ([&] { subject.processor.getStateInformation (saved); }));
    EXPECT_EQ (text (saved), text (expected));
}

// A host builds and destroys an instance on its loader thread while its message thread waits.
TEST (MessageThreadBlocked, AnInstanceBuiltAndDestroyedOnAHostThreadReturns)
{
    std::unique_ptr<VintorPluginProcessor> processor;
    ASSERT_TRUE (runWhileMessageThreadWaits ([&] { processor = std::make_unique<VintorPluginProcessor>(); }));
    runPendingMessages();
    ASSERT_TRUE (runWhileMessageThreadWaits ([&] { processor.reset(); }));
    runPendingMessages();
}

} // namespace orbo::test::message_thread_blocked
