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
