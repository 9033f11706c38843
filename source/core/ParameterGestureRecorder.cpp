#include "core/ParameterGestureRecorder.h"

#include <utility>

namespace orbo
{

/** What the recorder and its steps share: how often the values were replaced, and the scope a
    step's undo or redo runs in. */
struct ParameterGestureRecorder::Shared
{
    std::atomic<std::uint64_t> replacements { 0 };
    std::function<void (const std::function<void()>&)> scope;
};

/** One gesture: the parameter's normalised value before and after, on the values of one state. It
    is performed already when recorded; a redo sets the value after again, an undo the value before,
    both without a gesture, so that neither is recorded in turn; either fails, setting nothing, once
    the values were replaced since. */
class ParameterGestureRecorder::Step : public juce::UndoableAction
{
public:
    Step (std::shared_ptr<Shared> sharedToUse, std::uint64_t replacementsWhenRecorded,
          juce::AudioProcessorParameter& parameterToEdit, float valueBefore, float valueAfter)
        : shared (std::move (sharedToUse)), replacements (replacementsWhenRecorded),
          parameter (parameterToEdit), before (valueBefore), after (valueAfter)
    {
    }

    bool perform() override
    {
        if (std::exchange (performedAlready, false))
            return true;

        return setOnTheSameValues (after);
    }

    bool undo() override { return setOnTheSameValues (before); }

    int getSizeInUnits() override { return (int) sizeof (*this); }

private:
    bool setOnTheSameValues (float value)
    {
        bool same = false;

        const auto set = [&]
        {
            same = shared->replacements.load() == replacements;

            if (same)
                parameter.setValueNotifyingHost (value);
        };

        if (shared->scope != nullptr)
            shared->scope (set);
        else
            set();

        return same;
    }

    const std::shared_ptr<Shared> shared;
    const std::uint64_t replacements;
    juce::AudioProcessorParameter& parameter;
    const float before;
    const float after;
    bool performedAlready = true;
};

ParameterGestureRecorder::ParameterGestureRecorder (juce::UndoManager& undoHistory, const std::vector<juce::AudioProcessorParameter*>& parameters)
    : history (undoHistory),
      shared (std::make_shared<Shared>())
{
    for (auto* parameter : parameters)
    {
        gestures[parameter->getParameterIndex()].parameter = parameter;
        parameter->addListener (this);
    }
}

ParameterGestureRecorder::~ParameterGestureRecorder()
{
    for (auto& entry : gestures)
        entry.second.parameter->removeListener (this);
}

void ParameterGestureRecorder::valuesReplaced() noexcept
{
    shared->replacements.fetch_add (1);
}

void ParameterGestureRecorder::setStepScope (std::function<void (const std::function<void()>&)> scope)
{
    shared->scope = std::move (scope);
}

void ParameterGestureRecorder::parameterGestureChanged (int parameterIndex, bool gestureIsStarting)
{
    if (! juce::MessageManager::existsAndIsCurrentThread())
        return;

    const auto found = gestures.find (parameterIndex);
    if (found == gestures.end())
        return;

    auto& gesture = found->second;

    if (gestureIsStarting)
    {
        gesture.valueAtStart = gesture.parameter->getValue();
        gesture.replacementsAtStart = shared->replacements.load();
        return;
    }

    const auto before = std::exchange (gesture.valueAtStart, std::nullopt);
    const auto after = gesture.parameter->getValue();

    // A gesture that a state set went through started on the values before it.
    if (! before.has_value() || *before == after || shared->replacements.load() != gesture.replacementsAtStart)
        return;

    history.beginNewTransaction();
    history.perform (new Step (shared, gesture.replacementsAtStart, *gesture.parameter, *before, after));
}

} // namespace orbo
