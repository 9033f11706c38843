#include "core/ParameterGestureRecorder.h"

#include <utility>

namespace orbo
{

namespace
{
    /** One gesture: the parameter's normalised value before and after. It is performed already
        when recorded; a redo sets the value after again, an undo the value before, both without a
        gesture, so that neither is recorded in turn. */
    class ParameterEdit : public juce::UndoableAction
    {
    public:
        ParameterEdit (juce::AudioProcessorParameter& parameterToEdit, float valueBefore, float valueAfter)
            : parameter (parameterToEdit), before (valueBefore), after (valueAfter)
        {
        }

        bool perform() override
        {
            if (! std::exchange (performedAlready, false))
                parameter.setValueNotifyingHost (after);

            return true;
        }

        bool undo() override
        {
            parameter.setValueNotifyingHost (before);
            return true;
        }

        int getSizeInUnits() override { return (int) sizeof (*this); }

    private:
        juce::AudioProcessorParameter& parameter;
        const float before;
        const float after;
        bool performedAlready = true;
    };
}

ParameterGestureRecorder::ParameterGestureRecorder (juce::UndoManager& undoHistory, const std::vector<juce::AudioProcessorParameter*>& parameters)
    : history (undoHistory)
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
        return;
    }

    const auto before = std::exchange (gesture.valueAtStart, std::nullopt);
    const auto after = gesture.parameter->getValue();

    if (! before.has_value() || *before == after)
        return;

    history.beginNewTransaction();
    history.perform (new ParameterEdit (*gesture.parameter, *before, after));
}

} // namespace orbo
