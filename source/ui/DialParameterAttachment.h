#pragma once

#include "Dial.h"
#include "core/AudioParameterFloat.h"
#include "core/RealtimeSafeValueBroadcaster.h"
#include "core/Signal.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>
#include <optional>

namespace orbo::ui
{
    /** Binds a dial to a float parameter (range, texts, double-click default, gestures and one undo
        transaction per drag are JUCE's slider attachment) and shows modulation on the dial: the
        parameter's modulation amount, mapped into the parameter's units, plus the value of an
        optional external broadcaster, as the dial's gliding modulation offset. An external value
        that already contains the parameter's own modulation (a voice's pitch deviation includes
        the lanes' pitch modulation) is shown alone, so the amount is not counted twice.

        The amount arrives on whatever thread emits it (the synthesiser's audio thread): that side
        only stores it atomically into an own broadcaster, which publishes it on the message thread.
        Must not outlive the dial, the parameter or the external broadcaster. */
    class DialParameterAttachment : public juce::SliderParameterAttachment
    {
    public:
        using ExternalBroadcaster = std::optional<std::reference_wrapper<RealtimeSafeValueBroadcaster<float>>>;

        /** How the external broadcaster's value relates to the parameter's modulation amount. */
        enum class ExternalValue
        {
            addsToAmount,     ///< shown offset = mapped amount + external value
            includesAmount    ///< shown offset = external value (the amount alone without a broadcaster)
        };

        /** The attachment of the parameter `parameterID` of `state`, or null when the state has no
            such parameter or it is not an orbo::parameters::AudioParameterFloat. */
        static std::unique_ptr<DialParameterAttachment> create (juce::AudioProcessorValueTreeState& state,
                                                                const juce::String& parameterID,
                                                                ExternalBroadcaster externalBroadcaster,
                                                                Dial& dial,
                                                                ExternalValue externalValue = ExternalValue::addsToAmount);

        DialParameterAttachment (parameters::AudioParameterFloat& parameter, Dial& dial,
                                 ExternalBroadcaster externalBroadcaster, juce::UndoManager* undoManager,
                                 ExternalValue externalValue = ExternalValue::addsToAmount);
        ~DialParameterAttachment();

        /** The last amount mapped into the parameter's units. */
        float getMappedAmount() const noexcept { return mappedAmount; }

    private:
        void showModulation();

        parameters::AudioParameterFloat& parameter;
        ExternalBroadcaster externalBroadcaster;
        ExternalValue externalValueRelation;
        Dial& dial;
        RealtimeSafeValueBroadcaster<float> amountBroadcaster;
        float mappedAmount = 0.0f;
        float externalValue = 0.0f;
        Connection parameterConnection;
        Connection amountConnection;
        Connection externalConnection;

        JUCE_DECLARE_NON_COPYABLE (DialParameterAttachment)
    };
}
