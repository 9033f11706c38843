#include "core/AudioParameterBool.h"
#include "core/ValueRanges.h"

#include <cmath>

namespace orbo::parameters
{

AudioParameterBool::AudioParameterBool (const juce::ParameterID& parameterID,
                                        const juce::String& parameterName,
                                        bool defaultValueToUse,
                                        const juce::AudioParameterBoolAttributes& attributes)
    : juce::RangedAudioParameter (parameterID, parameterName, attributes.getAudioProcessorParameterWithIDAttributes()),
      value (defaultValueToUse ? 1.0f : 0.0f),
      range (normalised_range::readingNaNAs (value, { 0.0f, 1.0f, 1.0f })),
      defaultValue (defaultValueToUse),
      boolToText (attributes.getStringFromValueFunction()),
      textToBool (attributes.getValueFromStringFunction())
{
    if (boolToText == nullptr)
        boolToText = [] (bool on, int) { return juce::String (on ? "On" : "Off"); };

    if (textToBool == nullptr)
        textToBool = [this] (const juce::String& text)
        {
            const auto word = text.trim().toLowerCase();

            if (word == "on" || word == "yes" || word == "true")
                return true;

            if (word == "off" || word == "no" || word == "false")
                return false;

            return word.containsAnyOf ("0123456789") ? word.getIntValue() != 0 : get();
        };
}

AudioParameterBool::~AudioParameterBool() = default;

AudioParameterBool& AudioParameterBool::operator= (bool newValue)
{
    if (get() != newValue)
        setValueNotifyingHost (newValue ? 1.0f : 0.0f);

    return *this;
}

void AudioParameterBool::valueChanged (bool) {}

float AudioParameterBool::getValue() const
{
    return value;
}

void AudioParameterBool::setValue (float newValue)
{
    // A host's NaN keeps the setting; anything else is clamped into 0..1.
    if (std::isnan (newValue))
        return;

    value = juce::jlimit (0.0f, 1.0f, newValue);
    valueChanged (get());
}

float AudioParameterBool::getDefaultValue() const
{
    return defaultValue ? 1.0f : 0.0f;
}

int AudioParameterBool::getNumSteps() const
{
    return 2;
}

bool AudioParameterBool::isDiscrete() const
{
    return true;
}

bool AudioParameterBool::isBoolean() const
{
    return true;
}

juce::String AudioParameterBool::getText (float normalisedValue, int maximumLength) const
{
    return boolToText (std::isnan (normalisedValue) ? get() : normalisedValue >= 0.5f, maximumLength);
}

float AudioParameterBool::getValueForText (const juce::String& text) const
{
    return textToBool (text) ? 1.0f : 0.0f;
}

} // namespace orbo::parameters
