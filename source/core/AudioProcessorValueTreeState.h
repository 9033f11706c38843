#pragma once

#include "core/CallbackGate.h"
#include "core/ParameterGestureRecorder.h"
#include "core/ParameterSource.h"
#include "core/Signal.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>
#include <vector>

namespace orbo
{

/** The parameter state, with a recursive lock, a signal for whole-state replacement, and the
    user's parameter edits in the undo history.

    Whoever replaces the whole parameter state (the state manager, on the thread that applies a
    state) holds `lock` for the replacement and the notification: take `lock`, call replaceState,
    emit `stateReplaced`, release `lock`. The lock does not guard the audio thread's reads of
    parameter values, which go through the framework's atomics. It is the synthesis' source of
    parameters (ParameterSource) in a plug-in instance.

    The undo history given to it receives each gesture on a parameter as one step
    (`ParameterGestureRecorder`), and nothing else: the framework's part is given no undo manager
    (its `undoManager` is null), since it would record every change of every parameter as its
    timer copies the values into the tree, a host's automation included, into whatever transaction
    the user last opened. Replacing the state clears the history; a host thread that cannot hold
    off the message thread replaces it leaving the history to the message thread, whose history
    it is (until that clears it, the steps of the values before set nothing).

    The framework's timer that copies the parameters' values into the tree is left stopped: a
    timer of this class does the same through the instance's callback gate, so that it never
    runs while the instance is being built or destroyed, on whichever thread. */
class AudioProcessorValueTreeState : public juce::AudioProcessorValueTreeState,
                                     public ParameterSource
{
public:
    AudioProcessorValueTreeState (juce::AudioProcessor& processorToConnectTo,
                                  juce::UndoManager* undoHistory,
                                  const juce::Identifier& valueTreeType,
                                  ParameterLayout parameterLayout,
                                  CallbackGate& gate = CallbackGate::alwaysOpen())
        : juce::AudioProcessorValueTreeState (processorToConnectTo, nullptr, valueTreeType, std::move (parameterLayout), FlushTimer::leftStopped),
          history (undoHistory),
          flushTimer (gate, [this] { flushOnTimer(); }),
          historyClearing (gate, [this] { clearUndoHistory(); })
    {
        if (history != nullptr)
            gestureRecorder = std::make_unique<ParameterGestureRecorder> (*history, ownParameters());

        flushTimer.start (firstFlushMilliseconds);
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

    /** Replaces the whole state as the framework does, and clears the undo history. Message
        thread, or a thread that holds it off. */
    void replaceState (const juce::ValueTree& newState)
    {
        replaceStateLeavingHistory (newState);
        clearUndoHistory();
    }

    /** Replaces the whole state as the framework does, from any thread, and leaves the undo
        history alone: the message thread, which performs, undoes and redoes through it, clears it
        (`clearUndoHistory`). Its parameter steps set nothing from now on. */
    void replaceStateLeavingHistory (const juce::ValueTree& newState)
    {
        if (gestureRecorder != nullptr)
            gestureRecorder->valuesReplaced();

        juce::AudioProcessorValueTreeState::replaceState (newState);
    }

    /** Clears the undo history. Message thread, or a thread that holds it off. Inside an undo or a
        redo (a host's callback of it set a state), the history is cleared as soon as the message
        loop runs again: the undo manager is still walking it. */
    void clearUndoHistory()
    {
        if (history == nullptr)
            return;

        if (history->isPerformingUndoRedo())
            historyClearing.trigger();
        else
            history->clearUndoHistory();
    }

    /** Sets what the undo or redo of a parameter step runs in (`ParameterGestureRecorder::setStepScope`). */
    void setUndoStepScope (std::function<void (const std::function<void()>&)> scope)
    {
        if (gestureRecorder != nullptr)
            gestureRecorder->setStepScope (std::move (scope));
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

private:
    /** The processor's parameters that this state holds. */
    std::vector<juce::AudioProcessorParameter*> ownParameters() const
    {
        std::vector<juce::AudioProcessorParameter*> parameters;

        for (auto* processorParameter : processor.getParameters())
            if (auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (processorParameter))
                if (getParameter (parameter->paramID) == parameter)
                    parameters.push_back (parameter);

        return parameters;
    }

    /** As the framework's own timer: often while values change, less and less often while not. */
    void flushOnTimer()
    {
        const auto anythingFlushed = flushParameterValuesToValueTree();
        flushTimer.start (anythingFlushed ? 1000 / 50 : juce::jlimit (50, 500, flushTimer.getInterval() + 20));
    }

    static constexpr int firstFlushMilliseconds = 100;

    juce::UndoManager* const history;
    std::unique_ptr<ParameterGestureRecorder> gestureRecorder;
    CallbackGate::Timer flushTimer;
    CallbackGate::AsyncUpdater historyClearing;
};

} // namespace orbo
