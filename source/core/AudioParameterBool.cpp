/*
 * Implements the on/off parameter on top of LimitedValueParameter. The constructor fills in
 * default text conversions wherever the attributes give none. getText and getValueForText map
 * between normalised values and words, and each change of the held value reaches valueChanged
 * through heldValueChanged.
 */
#include "core/AudioParameterBool.h"

#include <cmath>

namespace orbo::parameters
{

AudioParameterBool::AudioParameterBool (const juce::ParameterID& parameterID,
                                        const juce::String& parameterName,
                                        bool defaultValueToUse,
                                        const juce::AudioParameterBoolAttributes& attributes)
    : LimitedValueParameter (parameterID, parameterName, attributes.getAudioProcessorParameterWithIDAttributes(),
                             { 0.0f, 1.0f, 1.0f }, defaultValueToUse ? 1.0f : 0.0f, Held::normalised),
      boolToText (attributes.getStringFromValueFunction()),
      textToBool (attributes.getValueFromStringFunction())
{
    if (boolToText == nullptr)
        boolToText = [] (bool on, int) { return juce::String (on ? "On" : "Off"); };

    if (textToBool == nullptr)
        textToBool = [this] (const juce::String& text)
        {
            // Trimmed and lower-cased first, so " Yes " or "TRUE" reads as on.
            const auto word = text.trim().toLowerCase();

            if (word == "on" || word == "yes" || word == "true")
                return true;

            if (word == "off" || word == "no" || word == "false")
                return false;

            // Text with a digit is read as a number, so "2" is on and "0" is off; any other text
            // keeps the current setting through get().
            return word.containsAnyOf ("0123456789") ? word.getIntValue() != 0 : get();
        };
}

AudioParameterBool::~AudioParameterBool() = default;

AudioParameterBool& AudioParameterBool::operator= (bool newValue)
{
    // Notifies the host only when the setting changes, so assigning the current value sends
    // nothing.
    if (get() != newValue)
        setValueNotifyingHost (newValue ? 1.0f : 0.0f);

    return *this;
}

// Does nothing here; subclasses override it to react to each change.
void AudioParameterBool::valueChanged (bool) {}

void AudioParameterBool::heldValueChanged()
{
    valueChanged (get());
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
    // A NaN value shows the current setting; otherwise 0.5 and above reads as on.
    return boolToText (std::isnan (normalisedValue) ? get() : normalisedValue >= 0.5f, maximumLength);
}

float AudioParameterBool::getValueForText (const juce::String& text) const
{
    return textToBool (text) ? 1.0f : 0.0f;
}

} // namespace orbo::parameters
