#pragma once

#include "core/ParameterSource.h"
#include "core/Signal.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace orbo
{

/** The parameter state, with a recursive lock and a signal for whole-state replacement.

    Whoever replaces the whole parameter state (the state manager, on the thread that applies a
    state) holds `lock` for the replacement and the notification: take `lock`, call replaceState,
    emit `stateReplaced`, release `lock`. The lock does not guard the audio thread's reads of
    parameter values, which go through the framework's atomics. It is the synthesis' source of
    parameters (ParameterSource) in a plug-in instance. */
class AudioProcessorValueTreeState : public juce::AudioProcessorValueTreeState,
                                     public ParameterSource
{
public:
    AudioProcessorValueTreeState (juce::AudioProcessor& processorToConnectTo,
                                  juce::UndoManager* undoManagerToUse,
                                  const juce::Identifier& valueTreeType,
                                  ParameterLayout parameterLayout)
        : juce::AudioProcessorValueTreeState (processorToConnectTo, undoManagerToUse, valueTreeType, std::move (parameterLayout))
    {
    }

    ~AudioProcessorValueTreeState() override = default;

    juce::RangedAudioParameter* getParameter (juce::StringRef parameterID) const noexcept override
    {
        return juce::AudioProcessorValueTreeState::getParameter (parameterID);
    }

    std::atomic<float>* getRawParameterValue (juce::StringRef parameterID) const noexcept override
    {
        return juce::AudioProcessorValueTreeState::getRawParameterValue (parameterID);
    }

    /** After replaceState: sets every parameter whose normalised value is not exactly what its
        plain value gives, and tells the listeners of every other parameter its value again.
        The framework skips a parameter whose plain value already equals the state's, so a switch or
        a choice that a host set to a raw value in between (which reads as the same plain value)
        would keep that raw value; and a plug-in wrapper that forwards only changes (LV2) would
        leave its host showing, for an unchanged parameter, whatever the host had before. */
    void alignAndAnnounceParameters()
    {
        for (auto* processorParameter : processor.getParameters())
        {
            auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (processorParameter);
            if (parameter == nullptr)
                continue;

            const auto* plain = getRawParameterValue (parameter->paramID);
            if (plain == nullptr)
                continue;

            const auto normalised = parameter->convertTo0to1 (plain->load());
            if (parameter->getValue() != normalised)
                parameter->setValueNotifyingHost (normalised);
            else
                parameter->sendValueChangedMessageToListeners (normalised);
        }
    }

    juce::CriticalSection lock;
    Signal<> stateReplaced;
};

} // namespace orbo
