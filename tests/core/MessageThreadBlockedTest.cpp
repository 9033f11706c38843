// A host may call the plug-in from a thread of its own while its message thread waits for that
// thread: a batch renderer joins its render thread, a host's UI thread waits for a loader or an
// autosave. Every call returns, what it set plays from the next block and is what the instance
// then saves, and the model the editor shows catches up once the message thread runs again.
// Or the message thread is busy (another editor opening) and then runs its loop beside calls that
// gave up on it: a save is always one whole state, and the instance's callbacks never meet it
// half built or half destroyed (the ThreadSanitizer build sees those).

#include "MessageLoop.h"
#include "core/SettablePlayHead.h"

#include "core/MessageThreadExclusion.h"
#include "core/VintorPluginProcessor.h"
#include "state/StateManager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <functional>
#include <future>
#include <memory>
#include <random>
#include <set>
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

    /** The whole block: a state block begins with a binary header, which holds zero bytes. */
    std::string text (const juce::MemoryBlock& block)
    {
        return { static_cast<const char*> (block.getData()), block.getSize() };
    }

    /** A parameter's value to four decimals (a tenth from 100 on): set over another state, a
        parameter may come out of its normalised form a float step away from its file's value. */
    std::string roughly (double value)
    {
        return std::to_string (std::llround (value * (std::abs (value) < 100.0 ? 1.0e4 : 10.0)));
    }

    /** A state block as a text that compares equal for equal states: the parameters' values
        roughly, then the other parts as they are written. */
    std::string wholeState (const juce::MemoryBlock& block)
    {
        const auto xml = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());

        if (xml == nullptr)
            return "no state";

        std::string parameters, rest;

        for (auto* part : xml->getChildIterator())
        {
            if (! part->hasTagName ("PARAMETERS"))
            {
                rest += part->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader()).toStdString();
                continue;
            }

            for (auto* parameter : part->getChildIterator())
            {
                parameters += parameter->getStringAttribute ("id").toStdString() + "=" + roughly (parameter->getDoubleAttribute ("value")) + " ";
            }
        }

        return parameters + rest;
    }

    std::string firstDifference (const std::string& a, const std::string& b)
    {
        const auto at = (std::size_t) (std::mismatch (a.begin(), a.begin() + (std::ptrdiff_t) std::min (a.size(), b.size()), b.begin()).first - a.begin());
        const auto from = at < 80 ? 0 : at - 80;
        return "\n  " + a.substr (from, 200) + "\n  " + b.substr (from, 200);
    }

    /** Runs `work` on a host thread while this thread, the message thread, is busy for
        `busyMilliseconds` (it turns no loop, as inside a long callback), then turns the loop until
        the work is done, and a little longer: the instance's timers and updates run as soon as
        the message thread is free, beside the work. False when the work took a fault's time. */
    bool runBesideBusyMessageThread (int busyMilliseconds, const std::function<void()>& work)
    {
        std::atomic<bool> finished { false };
        std::thread hostThread ([&] { work(); finished = true; });
        juce::Thread::sleep (busyMilliseconds);
        const auto returned = runMessageLoopUntil ([&] { return finished.load(); });
        hostThread.join();
        runMessageLoop (100);
        return returned;
    }

    /** Runs `work` on a host thread at the moment the editor's model adopts a new sequence tree on
        the message thread, in the middle of a state's application: a listener of the sequence
        model's tree hears it redirected. The message thread waits for the work for a while (a save
        may wait for the application to end); `join` waits for the rest. */
    class DuringModelApplication : private juce::ValueTree::Listener
    {
    public:
        DuringModelApplication (VintorPluginProcessor& processor, std::function<void()> workToRun)
            : tree (processor.getDependencies().sequencerState.sequenceTree), work (std::move (workToRun))
        {
            tree.addListener (this);
        }

        ~DuringModelApplication() override
        {
            tree.removeListener (this);
            join();
        }

        bool ran() const { return started; }

        void join()
        {
            if (hostThread.joinable())
                hostThread.join();
        }

    private:
        void valueTreeRedirected (juce::ValueTree&) override
        {
            if (std::exchange (started, true))
                return;

            hostThread = std::thread ([this] { work(); finished.signal(); });
            finished.wait (2000);
        }

        juce::ValueTree& tree;
        std::function<void()> work;
        std::thread hostThread;
        bool started = false;
        juce::WaitableEvent finished;
    };

    /** The state block of a settled instance on `programIndex`. */
    juce::MemoryBlock stateOfProgram (int programIndex)
    {
        Instance settled;
        settled.processor.setCurrentProgram (programIndex);
        runMessageLoop (50);
        return settled.getState();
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

// A save from a host thread while the instance is in the middle of applying a state or program,
// set later or on the message thread, forced by a listener on the model: the saved block is the
// whole state before or after, never the new parameters with the old sequence and preset. A second
// setter meanwhile leaves its own state, the last one.
TEST (MessageThreadBlocked, ASaveWhileAStateIsAppliedIsTheStateBeforeOrAfter)
{
    const auto stateA = wholeState (Instance().getState());
    const auto blockB = stateOfProgram (program);
    const auto blockC = stateOfProgram (program + 1);
    const auto stateB = wholeState (blockB), stateC = wholeState (blockC);
    ASSERT_NE (stateA, stateB);

    struct Case
    {
        const char* name;
        bool setOnHostThread;
        std::function<void (VintorPluginProcessor&)> set;
        bool secondSetterDuring;
    };

    const auto setState = [&blockB] (VintorPluginProcessor& processor) { processor.setStateInformation (blockB.getData(), (int) blockB.getSize()); };
    const auto setProgram = [] (VintorPluginProcessor& processor) { processor.setCurrentProgram (program); };

    const Case cases[] {
        { "a state set later", true, setState, false },
        { "a program set later", true, setProgram, false },
        { "a state set on the message thread", false, setState, false },
        { "a program set on the message thread", false, setProgram, false },
        { "a state set later, another during its application", true, setState, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Instance subject;
        ASSERT_EQ (wholeState (subject.getState()), stateA);

        juce::MemoryBlock savedDuring;
        DuringModelApplication during (subject.processor, [&]
        {
            if (c.secondSetterDuring)
                subject.processor.setStateInformation (blockC.getData(), (int) blockC.getSize());

            subject.processor.getStateInformation (savedDuring);
        });

        if (c.setOnHostThread)
        {
            ASSERT_TRUE (runWhileMessageThreadWaits ([&] { c.set (subject.processor); }));
            ASSERT_TRUE (runMessageLoopUntil ([&] { return during.ran(); }));
        }
        else
        {
            c.set (subject.processor);
        }

        during.join();
        runMessageLoop (50);
        ASSERT_TRUE (during.ran());

        const auto saved = wholeState (savedDuring);
        const auto& last = c.secondSetterDuring ? stateC : stateB;

        if (c.secondSetterDuring)
            EXPECT_TRUE (saved == stateC) << "the state saved is not C, the last one set";
        else
            EXPECT_TRUE (saved == stateA || saved == stateB) << "the state saved is neither A nor B";

        EXPECT_TRUE (wholeState (subject.getState()) == last);
    }
}

// A host builds an instance, sets a state and a program, saves and destroys the instance on a
// thread of its own, while the message thread is busy (0.3 s to 2 s) and then runs its loop. Each
// call returns, the calls that gave up on the message thread leave what they set, and none of the
// instance's callbacks runs on it half built or half destroyed (ThreadSanitizer is silent).
TEST (MessageThreadBlocked, AnInstanceBuiltSetAndDestroyedBesideABusyMessageThread)
{
    const auto blockB = stateOfProgram (program);
    const auto expected = wholeState (stateOfProgram (program + 1));

    for (const auto busyMilliseconds : { 300, 520, 1000, 2000 })
    {
        SCOPED_TRACE (busyMilliseconds);
        std::unique_ptr<VintorPluginProcessor> processor;
        juce::MemoryBlock saved;
        int programAfter = -1;

        ASSERT_TRUE (runBesideBusyMessageThread (busyMilliseconds, [&]
        {
            processor = std::make_unique<VintorPluginProcessor>();
            processor->setStateInformation (blockB.getData(), (int) blockB.getSize());
            processor->setCurrentProgram (program + 1);
            programAfter = processor->getCurrentProgram();
            processor->getStateInformation (saved);
        }));

        EXPECT_EQ (programAfter, program + 1);
        EXPECT_TRUE (wholeState (saved) == expected) << firstDifference (wholeState (saved), expected);

        juce::MemoryBlock settled;
        processor->getStateInformation (settled);
        EXPECT_TRUE (wholeState (settled) == expected);

        ASSERT_TRUE (runBesideBusyMessageThread (busyMilliseconds, [&] { processor.reset(); }));
    }
}

// Two host threads set states and programs and save, in a seeded random order, while the message
// thread waits for them, is busy and then runs its loop, or runs it throughout. Every save is one
// of the whole states set, and the settled instance saves the state of the program it reports.
TEST (MessageThreadBlocked, RandomMixesOfStateAndProgramCallsSaveOnlyWholeStates)
{
    const int programs[] { 5, program, 30 };
    std::vector<juce::MemoryBlock> blocks;
    std::set<std::string> wholeStates;

    for (const auto p : programs)
    {
        blocks.push_back (stateOfProgram (p));
        wholeStates.insert (wholeState (blocks.back()));
    }

    Instance subject;
    std::mt19937 random (53);
    constexpr int rounds = 10, callsPerThread = 25;

    for (int round = 0; round < rounds; ++round)
    {
        SCOPED_TRACE (round);
        std::vector<unsigned> seeds { (unsigned) random(), (unsigned) random() };
        std::atomic<int> partsSaved { 0 }, wholeSaved { 0 };

        // Each thread gives the message thread up once (or holds it), and so do its calls inside.
        const auto calls = [&] (unsigned seed)
        {
            std::mt19937 own (seed);
            const MessageThreadExclusion outer;

            for (int i = 0; i < callsPerThread; ++i)
            {
                const auto which = (std::size_t) (own() % blocks.size());

                switch (own() % 3)
                {
                    case 0: subject.processor.setStateInformation (blocks[which].getData(), (int) blocks[which].getSize()); break;
                    case 1: subject.processor.setCurrentProgram (programs[which]); break;
                    default:
                        (wholeStates.count (wholeState (subject.getState())) > 0 ? wholeSaved : partsSaved)++;
                }
            }
        };

        const auto both = [&] { std::thread other (calls, seeds[1]); calls (seeds[0]); other.join(); };

        switch (round % 3)
        {
            case 0:  ASSERT_TRUE (runWhileMessageThreadWaits (both)); break;
            case 1:  ASSERT_TRUE (runBesideBusyMessageThread (600, both)); break;
            default: ASSERT_TRUE (runBesideBusyMessageThread (0, both)); break;
        }

        runMessageLoop (50);
        EXPECT_EQ (partsSaved.load(), 0) << "of " << partsSaved + wholeSaved << " saves";

        const auto settled = wholeState (subject.getState());
        const auto current = subject.processor.getCurrentProgram();
        const auto index = (std::size_t) (std::find (std::begin (programs), std::end (programs), current) - std::begin (programs));
        ASSERT_LT (index, blocks.size());
        EXPECT_TRUE (settled == wholeState (blocks[index])) << "program " << current;
    }
}

} // namespace orbo::test::message_thread_blocked
