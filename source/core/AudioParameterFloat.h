#pragma once

#include "core/ApproximatelyEqual.h"
#include "core/ModulationRecords.h"
#include "core/Signal.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>

namespace orbo::parameters
{

/** How a dial turns a modulation amount (-1..1) into an offset in the parameter's units. */
enum ModulationScaling : int
{
    linearModulation = 0,       // the amount times the range's width
    logarithmicModulation = 1,  // the amount times the range's width in cents, applied to the value
    squaredModulation = 2       // |amount| x amount, whatever the range
};

/** The offset that a modulation amount m gives a parameter with range start..end at plain value
    v: linear m (e - s); logarithmic v 2^(m c / 1200) - v with c = 1200 log2 (e / s) the range's
    width in cents (0 when s or e - s is zero, and no offset when m c is zero); squared |m| m.
    e stands for max (end, start). */
inline float modulationOffset (int scaling, float start, float end, float value, float amount) noexcept
{
    const auto top = std::max (end, start);

    if (scaling == squaredModulation)
        return std::abs (amount) * amount;

    if (scaling == logarithmicModulation)
    {
        const auto cents = (approximatelyEqual (start, 0.0f) || approximatelyEqual (top - start, 0.0f))
                               ? 0.0f
                               : std::log2 (top / start) * 12.0f * 100.0f;
        const auto modulationCents = amount * cents;

        if (approximatelyEqual (modulationCents, 0.0f))
            return 0.0f;

        return value * std::exp2 (modulationCents / 1200.0f) - value;
    }

    return amount * (top - start);
}

/** A float parameter that also carries its modulation: `modulationTarget` receives the sum that
    the synthesiser computes for it and announces changes through its signal (emitted on the audio
    thread, so its slots must neither block nor allocate); `modulationValue` is what the voices
    read. `modulationScaling` tells a dial how to show a modulation amount (ModulationScaling).

    Everything else (range, texts, the atomic value, host notification) is the framework's. */
class AudioParameterFloat : public juce::AudioParameterFloat
{
public:
    AudioParameterFloat (const juce::ParameterID& parameterID,
                         const juce::String& parameterName,
                         juce::NormalisableRange<float> normalisableRange,
                         float defaultValue,
                         const juce::AudioParameterFloatAttributes& attributes,
                         int modulationScalingToUse)
        : juce::AudioParameterFloat (parameterID, parameterName, std::move (normalisableRange), defaultValue, attributes),
          modulationScaling (modulationScalingToUse),
          valueFromText (attributes.getValueFromStringFunction())
    {
        if (valueFromText == nullptr)
            valueFromText = [] (const juce::String& text) { return text.getFloatValue(); };
    }

    ~AudioParameterFloat() override
    {
        connection.disconnect();
    }

    /** A typed text that reads as NaN ("nan") would leave the parameter without a value; such a
        text keeps the current value instead. */
    float getValueForText (const juce::String& text) const override
    {
        const auto typedValue = valueFromText (text);
        return std::isnan (typedValue) ? static_cast<const juce::AudioProcessorParameter&> (*this).getValue()
                                       : convertTo0to1 (typedValue);
    }

    /** The offset that a modulation amount gives this parameter at its current value. */
    float getModulationOffset (float amount) const noexcept
    {
        return modulationOffset (modulationScaling, range.start, range.end, get(), amount);
    }

    ModulationValue modulationValue;
    ModulationTarget modulationTarget;
    int modulationScaling = linearModulation;
    Connection connection;

private:
    std::function<float (const juce::String&)> valueFromText;   // the base keeps its own copy private
};

} // namespace orbo::parameters
