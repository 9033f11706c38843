#include <gtest/gtest.h>
#include "core/AudioProcessorValueTreeState.h"
#include "TestProcessor.h"

#include <thread>

namespace
{
    juce::AudioProcessorValueTreeState::ParameterLayout makeLayout()
    {
        return { std::make_unique<juce::AudioParameterFloat> (juce::ParameterID ("gain", 1), "Gain", 0.0f, 1.0f, 0.5f) };
    }

    bool isLockedElsewhere (juce::CriticalSection& lock)
    {
        bool entered = false;
        std::thread ([&] {
            entered = lock.tryEnter();
            if (entered)
                lock.exit();
        }).join();
        return ! entered;
    }
}

TEST (AudioProcessorValueTreeState, ReplacementUnderTheLockClearsUndoAndSignalsOnce)
{
    orbo::test::TestProcessor processor;
    juce::UndoManager undoManager;
    orbo::AudioProcessorValueTreeState state (processor, &undoManager, "PARAMETERS", makeLayout());

    undoManager.beginNewTransaction();
    state.state.setProperty ("edited", true, &undoManager);
    ASSERT_TRUE (undoManager.canUndo());

    int emissions = 0;
    bool lockedDuringEmission = false;
    const auto connection = state.stateReplaced.connect ([&] {
        ++emissions;
        lockedDuringEmission = isLockedElsewhere (state.lock);
    });

    auto newState = juce::ValueTree ("PARAMETERS");
    newState.appendChild (juce::ValueTree ("PARAM", { { "id", "gain" }, { "value", 0.25 } }), nullptr);

    {
        const juce::ScopedLock outer (state.lock);
        const juce::ScopedLock inner (state.lock);   // recursive: the same thread may enter again
        state.replaceState (newState);
        state.stateReplaced.emit();
    }

    EXPECT_EQ (emissions, 1);
    EXPECT_TRUE (lockedDuringEmission);
    EXPECT_FALSE (isLockedElsewhere (state.lock));
    EXPECT_FALSE (undoManager.canUndo());
    EXPECT_FLOAT_EQ (state.getRawParameterValue ("gain")->load(), 0.25f);
}

// The undo history takes a gesture on the message thread as one step, and nothing else: not a
// change without a gesture (a host's automation, from any thread, however often the tree is
// written), not a gesture from another thread, not a gesture that changed nothing, not the undo
// and redo themselves.
TEST (AudioProcessorValueTreeState, RecordsEachGestureAsOneStepAndNothingElse)
{
    orbo::test::TestProcessor processor;
    juce::UndoManager undoManager;
    orbo::AudioProcessorValueTreeState state (processor, &undoManager, "PARAMETERS", makeLayout());
    auto& gain = *state.getParameter ("gain");

    const auto hostSets = [&] (float value)
    {
        std::thread ([&] { gain.setValueNotifyingHost (value); }).join();
        (void) state.copyState();   // writes the tree, as the state's timer does
    };

    hostSets (0.2f);
    gain.setValueNotifyingHost (0.3f);
    std::thread ([&] { gain.beginChangeGesture(); gain.setValueNotifyingHost (0.4f); gain.endChangeGesture(); }).join();
    gain.beginChangeGesture();
    gain.endChangeGesture();
    (void) state.copyState();
    EXPECT_FALSE (undoManager.canUndo());
    EXPECT_EQ (undoManager.getNumberOfUnitsTakenUpByStoredCommands(), 0);

    gain.beginChangeGesture();
    gain.setValueNotifyingHost (0.5f);
    hostSets (0.55f);
    gain.setValueNotifyingHost (0.6f);
    gain.endChangeGesture();
    hostSets (0.7f);

    ASSERT_TRUE (undoManager.undo());
    EXPECT_FLOAT_EQ (gain.getValue(), 0.4f);
    (void) state.copyState();
    EXPECT_FALSE (undoManager.canUndo());
    ASSERT_TRUE (undoManager.canRedo()) << "the undo's own change was recorded over the redo";

    ASSERT_TRUE (undoManager.redo());
    EXPECT_FLOAT_EQ (gain.getValue(), 0.6f);
    (void) state.copyState();
    EXPECT_TRUE (undoManager.canUndo());
    EXPECT_FALSE (undoManager.canRedo());
}
