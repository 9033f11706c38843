// A host may call the plug-in from a thread of its own while its message thread waits for that
// thread: a batch renderer joins its render thread, a host's UI thread waits for a loader or an
// autosave. Every call returns, what it set plays from the next block and is what the instance
// then saves, and the model the editor shows catches up once the message thread runs again.
// Or the message thread is busy (another editor opening) and then runs its loop beside calls that
// gave up on it: a save is always one whole state, and the instance's callbacks never meet it
// half built or half destroyed (the ThreadSanitizer build sees those).

#include "core/HostCalls.h"

#include "core/MessageThreadExclusion.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <random>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

// A namespace of its own: the tests compile in unity batches.
namespace orbo::test::message_thread_blocked
{
namespace
{
    using namespace host_calls;

    constexpr int program = 9; // a program other than the one each instance starts on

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


    /** A host's listener that takes its time at its first call on a host thread (it records the
        change, say): the host call that set a state runs on meanwhile. */
    struct SlowHostListener : juce::AudioProcessorListener
    {
        void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override
        {
            if (! juce::MessageManager::existsAndIsCurrentThread() && ! tookItsTime.exchange (true))
                juce::Thread::sleep (300);
        }

        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

        std::atomic<bool> tookItsTime { false };
    };

    /** A dial turned in the editor: one gesture, one step of the undo history. */
    void turnADial (VintorPluginProcessor& processor, const char* id, float value)
    {
        auto* parameter = processor.getDependencies().parameterState.getParameter (id);
        parameter->beginChangeGesture();
        parameter->setValueNotifyingHost (value);
        parameter->endChangeGesture();
    }

    /** One of the user's edits in the editor, by turn: a step toggled, a pattern pasted over
        another, an undo, a redo, another undo, a track selected with the default zoom changed. */
    void editAsTheUser (vintor::DependencyManager& dependencies, int turn)
    {
        auto& history = dependencies.undoManager;
        const auto& patterns = dependencies.sequencerState.getSequence().patterns.getObjects();

        switch (turn % 6)
        {
            case 0:
            {
                const auto& steps = patterns[0]->tracks.getObjects()[(std::size_t) (turn / 6) % 4]->steps.getObjects();
                auto& step = *steps[(std::size_t) (turn / 24) % steps.size()];
                history.beginNewTransaction();
                step.isEnabled = ! step.isEnabled.get();
                break;
            }
            case 1:
                history.beginNewTransaction();
                patterns[1]->state.copyPropertiesAndChildrenFrom (patterns[2]->state.createCopy(), &history);
                break;
            case 2: case 4: history.undo(); break;
            case 3: history.redo(); break;
            default:
                dependencies.sequencerGUIState.selectedTrackIndex = (turn / 6) % 4;
                dependencies.defaultSettings.uiScale = (turn / 6) % 2 == 0 ? 1.1f : 1.0f;
                break;
        }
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

// A host thread sets a state or a program while the message thread is busy past the bound (an
// editor opening, which reads the default settings again); once free, the message thread goes on
// with the user's edits through the undo history (steps toggled, a pattern pasted, undo and redo, a
// track selected, the default zoom changed) while the host call runs on. The undo history, the
// selection and the default settings stay the message thread's: nothing crashes (ThreadSanitizer
// is silent), no undo puts a value of the state before onto the state set, the instance saves the
// state set, whole, on the host thread and once settled (a program leaves the selection to the
// user), and the history is empty then.
TEST (MessageThreadBlocked, TheUsersEditsBesideAStateSetLaterLeaveItWhole)
{
    const auto blockB = stateOfProgram (program);

    struct Way
    {
        const char* name;
        std::function<void (VintorPluginProcessor&)> set;
        bool setsTheSelection; // a program leaves the session's selection as the user left it
    };

    const Way ways[] {
        { "setStateInformation", [&blockB] (VintorPluginProcessor& processor) { processor.setStateInformation (blockB.getData(), (int) blockB.getSize()); }, true },
        { "setCurrentProgram", [] (VintorPluginProcessor& processor) { processor.setCurrentProgram (program); }, false },
    };

    for (const auto& way : ways)
    {
        SCOPED_TRACE (way.name);
        Instance subject;
        auto& dependencies = subject.processor.getDependencies();

        // The history before: dials turned and steps toggled.
        const char* const dials[] { "kickDecay", "snareNoise", "drumPitch", "cymbalDecay" };

        for (int i = 0; i < 4; ++i)
        {
            turnADial (subject.processor, dials[i], 0.2f + 0.15f * (float) i);
            editAsTheUser (dependencies, 6 * i);
        }

        ASSERT_TRUE (dependencies.undoManager.canUndo());

        SlowHostListener hostListener;
        subject.processor.addListener (&hostListener);
        juce::MemoryBlock savedOnHostThread;
        std::atomic<bool> finished { false };
        std::thread hostThread ([&] { way.set (subject.processor); subject.processor.getStateInformation (savedOnHostThread); finished = true; });

        juce::Thread::sleep ((int) MessageThreadExclusion::bound.count() + 100);
        dependencies.defaultSettings.loadFromFile();

        auto lastEdit = juce::Time::getMillisecondCounter() + (juce::uint32) generousTimeoutMilliseconds;

        for (int turn = 1; juce::Time::getMillisecondCounter() < lastEdit; ++turn)
        {
            editAsTheUser (dependencies, turn);

            if (finished && lastEdit > juce::Time::getMillisecondCounter() + 100)
                lastEdit = juce::Time::getMillisecondCounter() + 100;
        }

        hostThread.join();
        subject.processor.removeListener (&hostListener);
        dependencies.defaultSettings.uiScale = 1.0f;    // as the next instance expects it
        runMessageLoop (100);

        const auto asSet = [&] (const juce::MemoryBlock& block)
        {
            const auto whole = wholeState (block);
            return way.setsTheSelection ? whole : std::regex_replace (whole, std::regex ("<SEQUENCER_GUI_STATE[^>]*>"), "");
        };

        EXPECT_TRUE (hostListener.tookItsTime);
        EXPECT_TRUE (asSet (savedOnHostThread) == asSet (blockB)) << firstDifference (asSet (savedOnHostThread), asSet (blockB));
        EXPECT_TRUE (asSet (subject.getState()) == asSet (blockB)) << firstDifference (asSet (subject.getState()), asSet (blockB));
        EXPECT_FALSE (dependencies.undoManager.canUndo());
    }
}

// A host thread sets a state later while the message thread is in the middle of applying the
// model of another state, set on the message thread or later: from the next block the instance
// plays the state set last, before the message thread has applied it, and then saves it.
TEST (MessageThreadBlocked, AStateSetLaterDuringAnothersApplicationPlaysFromTheNextBlock)
{
    const auto blockB = stateOfProgram (program);
    const auto blockC = stateOfProgram (program + 1);

    const auto notesOf = [] (const juce::MemoryBlock& block)
    {
        Instance settled;
        settled.processor.setStateInformation (block.getData(), (int) block.getSize());
        runMessageLoop (50);
        return settled.renderNoteOns();
    };

    const auto notesC = notesOf (blockC);
    ASSERT_NE (notesOf (blockB), notesC);

    for (const auto setLater : { true, false })
    {
        SCOPED_TRACE (setLater ? "the first state set later" : "the first state set on the message thread");
        Instance subject;
        const auto setB = [&] { subject.processor.setStateInformation (blockB.getData(), (int) blockB.getSize()); };

        DuringModelApplication during (subject.processor, [&] { subject.processor.setStateInformation (blockC.getData(), (int) blockC.getSize()); });

        // Set later, the model is applied by the message thread's posted call (made here, so that
        // no other message runs after it).
        if (setLater)
        {
            ASSERT_TRUE (runWhileMessageThreadWaits (setB));
            subject.processor.getDependencies().stateManager.applyPendingModel();
        }
        else
        {
            setB();
        }

        during.join();
        ASSERT_TRUE (during.ran());
        EXPECT_EQ (subject.renderNoteOns(), notesC);

        runMessageLoop (50);
        EXPECT_TRUE (wholeState (subject.getState()) == wholeState (blockC));
    }
}

// The user's parameter steps belong to the values they were made on. A state set, later by a host
// thread or on the message thread, while a dial's undo or redo is at hand or a dial is being
// turned: the undo or redo on the message thread (before the model is applied, for a set later)
// and the end of the turn put no value of the state before onto the state set; the history is
// then empty, and the instance saves the state set.
TEST (MessageThreadBlocked, AParameterStepOfTheValuesBeforeAStateSetSetsNothing)
{
    const auto blockB = stateOfProgram (program);

    enum class AtHand { undo, redo, gestureUnderWay };

    for (const auto setLater : { true, false })
        for (const auto atHand : { AtHand::undo, AtHand::redo, AtHand::gestureUnderWay })
        {
            SCOPED_TRACE (std::string (setLater ? "set later, " : "set on the message thread, ")
                          + (atHand == AtHand::undo ? "an undo" : atHand == AtHand::redo ? "a redo" : "a dial being turned"));
            Instance subject;
            auto& history = subject.processor.getDependencies().undoManager;
            auto* dial = subject.processor.getDependencies().parameterState.getParameter ("kickDecay");
            history.clearUndoHistory();

            if (atHand == AtHand::gestureUnderWay)
            {
                dial->beginChangeGesture();
                dial->setValueNotifyingHost (0.9f);
            }
            else
            {
                turnADial (subject.processor, "kickDecay", 0.9f);

                if (atHand == AtHand::redo)
                    history.undo();
            }

            const auto setB = [&] { subject.processor.setStateInformation (blockB.getData(), (int) blockB.getSize()); };

            if (setLater)
                ASSERT_TRUE (runWhileMessageThreadWaits (setB));
            else
                setB();

            const auto valueOfB = dial->getValue();

            switch (atHand)
            {
                case AtHand::undo: history.undo(); break;
                case AtHand::redo: history.redo(); break;
                case AtHand::gestureUnderWay: dial->endChangeGesture(); history.undo(); break;
            }

            EXPECT_EQ (dial->getValue(), valueOfB);
            EXPECT_TRUE (wholeState (subject.getState()) == wholeState (blockB));

            runMessageLoop (50);
            EXPECT_FALSE (history.canUndo());
            EXPECT_FALSE (history.canRedo());
            EXPECT_TRUE (wholeState (subject.getState()) == wholeState (blockB));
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
