#include "DialParameterAttachment.h"

namespace orbo::ui
{
    std::unique_ptr<DialParameterAttachment> DialParameterAttachment::create (juce::AudioProcessorValueTreeState& state,
                                                                              const juce::String& parameterID,
                                                                              ExternalBroadcaster externalBroadcaster,
                                                                              Dial& dial,
                                                                              ExternalValue externalValue)
    {
        auto* parameter = dynamic_cast<parameters::AudioParameterFloat*> (state.getParameter (parameterID));

        // A dial bound to an id that names no float parameter would stay dead.
        jassert (parameter != nullptr);

        if (parameter == nullptr)
            return nullptr;

        // The state's gesture recorder makes each drag one undo step.
        return std::make_unique<DialParameterAttachment> (*parameter, dial, externalBroadcaster, nullptr, externalValue);
    }

    DialParameterAttachment::DialParameterAttachment (parameters::AudioParameterFloat& parameterToUse, Dial& dialToUse,
                                                      ExternalBroadcaster external, juce::UndoManager* undoManager,
                                                      ExternalValue relation)
        : juce::SliderParameterAttachment (parameterToUse, dialToUse, undoManager),
          parameter (parameterToUse),
          externalBroadcaster (external),
          externalValueRelation (relation),
          dial (dialToUse)
    {
        // The parameter's text function is in place now; when its value left the dial's value as
        // it was, no value change has refreshed the shown text.
        dial.valueChanged();

        // Any thread, possibly the audio thread: one atomic store, nothing else.
        parameterConnection = parameter.modulationTarget.changed.connect ([this] (float amount)
        {
            amountBroadcaster.store (amount);
        });

        amountConnection = amountBroadcaster.signal.connect ([this] (float amount)
        {
            mappedAmount = parameter.getModulationOffset (amount);
            showModulation();
        });

        if (externalBroadcaster.has_value())
        {
            externalConnection = externalBroadcaster->get().signal.connect ([this] (float value)
            {
                externalValue = value;
                showModulation();
            });
        }
    }

    DialParameterAttachment::~DialParameterAttachment()
    {
        externalConnection.disconnect();
        amountConnection.disconnect();
        parameterConnection.disconnect();
    }

    void DialParameterAttachment::showModulation()
    {
        const auto amountIsInExternal = externalBroadcaster.has_value() && externalValueRelation == ExternalValue::includesAmount;
        const auto shownAmount = amountIsInExternal ? 0.0f : mappedAmount;
        dial.setModulationOffset ((double) (shownAmount + externalValue));
    }
}
