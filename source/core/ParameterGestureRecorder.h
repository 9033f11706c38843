#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

namespace orbo
{

/** Makes each gesture on a parameter one step of the user's undo history: whatever a control of
    the editor brackets with `beginChangeGesture` and `endChangeGesture` (a dial turned, a choice
    made, a switch pressed) is recorded at its end, in a transaction of its own, as the value before
    and after. A change without a gesture is not recorded: a host's automation (JUCE's wrappers set
    values without one), a state being applied, and undo and redo themselves, so that automation
    neither fills the history nor joins the user's edits, and an undo leaves what the host set.

    Gestures count on the message thread only; the value callbacks, which a host's automation
    makes on the audio thread too, do nothing.

    A step belongs to the values it was recorded on. Once they are all replaced (a state set, on
    whichever thread: `valuesReplaced`), its undo or redo sets nothing and fails, and the undo
    manager, on the message thread where it runs, drops its history: no undo puts a value of the
    state before onto the state set, whenever the message thread gets to clear the history. */
class ParameterGestureRecorder : private juce::AudioProcessorParameter::Listener
{
public:
    ParameterGestureRecorder (juce::UndoManager& history, const std::vector<juce::AudioProcessorParameter*>& parameters);
    ~ParameterGestureRecorder() override;

    /** Every parameter's value is about to be replaced, from any thread: the steps recorded so far,
        and a gesture under way (which is then not recorded), belong to the values before. */
    void valuesReplaced() noexcept;

    /** Sets what a step's undo or redo runs in: it calls its argument once, on the message thread.
        The state manager holds its state lock over it, so that no thread replaces the values
        between the step's check and its change. Without one a step just runs. Set it while no
        undo or redo can run (as its owner is built and destroyed). */
    void setStepScope (std::function<void (const std::function<void()>&)> scope);

private:
    struct Shared;
    class Step;

    void parameterValueChanged (int, float) override {}
    void parameterGestureChanged (int parameterIndex, bool gestureIsStarting) override;

    struct Gesture
    {
        juce::AudioProcessorParameter* parameter = nullptr;
        std::optional<float> valueAtStart;
        std::uint64_t replacementsAtStart = 0;
    };

    juce::UndoManager& history;
    std::unordered_map<int, Gesture> gestures;     // by the parameter's index in its processor
    std::shared_ptr<Shared> shared;                 // with the recorded steps, which may outlive this

    JUCE_DECLARE_NON_COPYABLE (ParameterGestureRecorder)
};

} // namespace orbo
