// A host may set a state from inside a callback that another state set makes: its parameter
// listener hears the new values, the settings' oversampling signal is heard, the model is replaced.
// The state set last is then the one the instance plays and saves, whole, whichever thread the
// first set came from and whichever callback the second.

#include "core/HostCalls.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// A namespace of its own: the tests compile in unity batches.
namespace orbo::test::state_set_inside_a_callback
{
namespace
{
    using namespace host_calls;

    constexpr int programA = 8, programS1 = 30, programS2 = 12;

    /** The state block of a settled instance on `programIndex`, with the given oversampling. */
    juce::MemoryBlock stateOf (int programIndex, int oversamplingFactor)
    {
        Instance settled;
        settled.processor.getDependencies().settings.oversamplingFactor = AtomicWrapper<int> (oversamplingFactor);
        settled.processor.setCurrentProgram (programIndex);
        runMessageLoop (50);
        return settled.getState();
    }

    /** The callbacks that a state set makes, which a host's code may hear. */
    enum class Callback
    {
        hostParameterListener,     // AudioProcessorListener::audioProcessorParameterChanged
        oversamplingSignal,        // Settings::oversamplingFactorChanged
        stateReplaced,             // StateManager::stateReplaced
        presetLoaded,              // PresetManager::presetLoaded (a program set on the message thread)
        sequenceReplaced,          // SequencerState::stateReplaced
    };

    /** Runs `react` at the first call of one callback of `processor`, on whichever thread makes it. */
    class FirstCall : private juce::AudioProcessorListener
    {
    public:
        FirstCall (VintorPluginProcessor& processorToHear, Callback callback, std::function<void()> reactToUse)
            : processor (processorToHear), react (std::move (reactToUse))
        {
            auto& dependencies = processor.getDependencies();
            const auto hear = [this] { if (! called.exchange (true)) react(); };

            switch (callback)
            {
                case Callback::hostParameterListener: processor.addListener (this); listening = true; break;
                case Callback::oversamplingSignal:    connection = dependencies.settings.oversamplingFactorChanged.connect ([hear] (int) { hear(); }); break;
                case Callback::stateReplaced:         connection = dependencies.stateManager.stateReplaced.connect (hear); break;
                case Callback::presetLoaded:          connection = dependencies.presetManager.presetLoaded.connect ([hear] (const juce::XmlElement&) { hear(); }); break;
                case Callback::sequenceReplaced:      connection = dependencies.sequencerState.stateReplaced.connect (hear); break;
            }
        }

        ~FirstCall() override
        {
            if (listening)
                processor.removeListener (this);
        }

        bool wasCalled() const { return called; }

    private:
        void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override
        {
            if (! called.exchange (true))
                react();
        }

        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

        VintorPluginProcessor& processor;
        std::function<void()> react;
        std::atomic<bool> called { false };
        bool listening = false;
        Connection connection;
    };
}

// A = program 8; S1 = program 30 (with oversampling, which A and S2 lack), set by its state block or
// by its program, on the message thread or on a host thread that gave the message thread up; S2 =
// program 12's state block, set from the first call of one of S1's callbacks. The instance then
// saves, byte for byte, what an instance given A, S1 and then S2 saves, reports program 12 and
// plays S2.
TEST (VintorPluginProcessor, AStateSetInsideACallbackOfAnothersSetEndsWhole)
{
    const auto blockS1 = stateOf (programS1, 1);
    const auto blockS2 = stateOf (programS2, 0);

    const auto setS1ByState = [&blockS1] (VintorPluginProcessor& processor) { processor.setStateInformation (blockS1.getData(), (int) blockS1.getSize()); };
    const auto setS1ByProgram = [] (VintorPluginProcessor& processor) { processor.setCurrentProgram (programS1); };
    const auto setS2 = [&blockS2] (VintorPluginProcessor& processor) { processor.setStateInformation (blockS2.getData(), (int) blockS2.getSize()); };

    // What an instance given A, S1 and S2, one after the other, saves and plays.
    std::string expected;
    std::vector<std::pair<int, int>> expectedNotes;
    {
        Instance reference;
        reference.processor.setCurrentProgram (programA);
        runMessageLoop (50);
        setS1ByState (reference.processor);
        runMessageLoop (50);
        setS2 (reference.processor);
        runMessageLoop (50);
        expected = text (reference.getState());
        expectedNotes = reference.renderNoteOns();
        ASSERT_EQ (reference.processor.getCurrentProgram(), programS2);
    }

    struct Way
    {
        const char* name;
        std::function<void (VintorPluginProcessor&)> setS1;
        bool isProgram; // a program loads a preset (on the message thread) and holds no settings
    };

    const Way ways[] { { "S1 by its state block", setS1ByState, false }, { "S1 by its program", setS1ByProgram, true } };

    const std::pair<Callback, const char*> callbacks[] {
        { Callback::hostParameterListener, "the host's parameter listener" },
        { Callback::oversamplingSignal, "the oversampling signal" },
        { Callback::stateReplaced, "the state manager's stateReplaced" },
        { Callback::presetLoaded, "the preset manager's presetLoaded" },
        { Callback::sequenceReplaced, "the sequencer state's stateReplaced" },
    };

    for (const auto& way : ways)
        for (const auto onHostThread : { false, true })
            for (const auto& [callback, callbackName] : callbacks)
            {
                // Only a program set that holds the message thread off loads a preset; only a
                // state block changes the oversampling.
                if ((callback == Callback::presetLoaded && (onHostThread || ! way.isProgram))
                    || (callback == Callback::oversamplingSignal && way.isProgram))
                    continue;

                SCOPED_TRACE (std::string (way.name) + (onHostThread ? ", on a host thread that gave up, " : ", on the message thread, ") + callbackName);
                Instance subject;
                subject.processor.setCurrentProgram (programA);
                runMessageLoop (50);

                FirstCall firstCall (subject.processor, callback, [&] { setS2 (subject.processor); });

                if (onHostThread)
                    ASSERT_TRUE (runWhileMessageThreadWaits ([&] { way.setS1 (subject.processor); }));
                else
                    way.setS1 (subject.processor);

                runMessageLoop (50);
                ASSERT_TRUE (firstCall.wasCalled());

                const auto saved = text (subject.getState());
                EXPECT_TRUE (saved == expected) << firstDifference (saved, expected);
                EXPECT_EQ (subject.processor.getCurrentProgram(), programS2);
                EXPECT_EQ (subject.renderNoteOns(), expectedNotes);
            }
}

} // namespace orbo::test::state_set_inside_a_callback
