#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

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
    makes on the audio thread too, do nothing. */
class ParameterGestureRecorder : private juce::AudioProcessorParameter::Listener
{
public:
    ParameterGestureRecorder (juce::UndoManager& history, const std::vector<juce::AudioProcessorParameter*>& parameters);
    ~ParameterGestureRecorder() override;

private:
    void parameterValueChanged (int, float) override {}
    void parameterGestureChanged (int parameterIndex, bool gestureIsStarting) override;

    struct Gesture
    {
        juce::AudioProcessorParameter* parameter = nullptr;
        std::optional<float> valueAtStart;
    };

    juce::UndoManager& history;
    std::unordered_map<int, Gesture> gestures;     // by the parameter's index in its processor

    JUCE_DECLARE_NON_COPYABLE (ParameterGestureRecorder)
};

} // namespace orbo
