#pragma once

#include "core/Signal.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace orbo
{

/** The parameter state, with a recursive lock and a signal for whole-state replacement.

    Whoever replaces the whole parameter state (the state manager, on the thread that applies a
    state) holds `lock` for the replacement and the notification: take `lock`, call replaceState,
    emit `stateReplaced`, release `lock`. The lock does not guard the audio thread's reads of
    parameter values, which go through the framework's atomics. */
class AudioProcessorValueTreeState : public juce::AudioProcessorValueTreeState
{
public:
    AudioProcessorValueTreeState (juce::AudioProcessor& processor,
                                  juce::UndoManager* undoManager,
                                  const juce::Identifier& valueTreeType,
                                  ParameterLayout parameterLayout)
        : juce::AudioProcessorValueTreeState (processor, undoManager, valueTreeType, std::move (parameterLayout))
    {
    }

    ~AudioProcessorValueTreeState() override = default;

    juce::CriticalSection lock;
    Signal<> stateReplaced;
};

} // namespace orbo
