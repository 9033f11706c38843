/*
 * Gives the float parameter its value texts and its reading of typed text, and reports each change
 * of the held plain value to subclasses. The constructor fills in any text function the attributes
 * leave out: the value is shown with as many decimals as the range's interval needs, and typed
 * text is read by its leading number. getText turns the normalised value into the plain value
 * before formatting it, and getValueForText answers in normalised units.
 */
#include "core/AudioParameterFloat.h"
#include "core/NumberText.h"

namespace orbo::parameters
{
namespace
{
    /** Without a text function of its own a value shows as many decimals as its interval has
        (none for a whole interval, seven for none at all). */
    std::function<juce::String (float, int)> decimalText (float interval)
    {
        // Seven decimals is the case when the interval is zero or negative.
        auto decimals = 7;

        if (interval > 0.0f)
        {
            // Rounding the interval times 1e7 to an integer removes float noise before trailing
            // zeros are counted. For example, an interval of 0.25 gives 2500000, which loses five
            // zeros and leaves 7 - 5 = 2 decimals. The decimals > 0 test also stops the loop when
            // digits becomes 0.
            if (interval == std::floor (interval))
                decimals = 0;
            else
                for (auto digits = std::llround ((double) interval * 1.0e7); digits % 10 == 0 && decimals > 0; digits /= 10)
                    --decimals;
        }

        return [decimals] (float v, int length)
        {
            const auto text = number_text::writeFixed ((double) v, decimals);
            // A length of zero or less means the host sets no limit, so the full text is returned.
            return length > 0 ? text.substring (0, length) : text;
        };
    }
}

AudioParameterFloat::AudioParameterFloat (const juce::ParameterID& parameterID,
                                          const juce::String& parameterName,
                                          const juce::NormalisableRange<float>& normalisableRange,
                                          float defaultValueToUse,
                                          const juce::AudioParameterFloatAttributes& attributes,
                                          int modulationScalingToUse)
    : LimitedValueParameter (parameterID, parameterName, attributes.getAudioProcessorParameterWithIDAttributes(),
                             normalisableRange, defaultValueToUse, Held::plain),
      modulationScaling (modulationScalingToUse),
      valueToText (attributes.getStringFromValueFunction()),
      textToValue (attributes.getValueFromStringFunction())
{
    // The attributes give no function of their own here.
    if (valueToText == nullptr)
        valueToText = decimalText (getNormalisableRange().interval);

    if (textToValue == nullptr)
        textToValue = [] (const juce::String& text) { return (float) number_text::readLeading (text); };
}

AudioParameterFloat::~AudioParameterFloat()
{
    // The connection is ended first, while every member of the parameter still exists.
    connection.disconnect();
}

AudioParameterFloat& AudioParameterFloat::operator= (float newValue)
{
    // Plain values are compared, so setting the current value sends the host nothing.
    if (get() != newValue)
        setValueNotifyingHost (convertTo0to1 (newValue));

    return *this;
}

float AudioParameterFloat::getValueForText (const juce::String& text) const
{
    const auto currentValue = getValue();

    // When isReadable rejects the text, the current normalised value is returned, so the parameter
    // stays where it is.
    if (! valueFromString::isReadable (text))
        return currentValue;

    const auto typedValue = textToValue (text);
    // textToValue answers in plain units, so a valid result is normalised before it is returned.
    return std::isnan (typedValue) ? currentValue : convertTo0to1 (typedValue);
}

void AudioParameterFloat::valueChanged (float) {}

void AudioParameterFloat::heldValueChanged()
{
    // The subclass hook always receives the plain value, never the normalised one.
    valueChanged (get());
}

int AudioParameterFloat::getNumSteps() const
{
    // Continuous to a host whatever the range's interval, as JUCE's float parameter is.
    return juce::AudioProcessor::getDefaultNumParameterSteps();
}

juce::String AudioParameterFloat::getText (float normalisedValue, int maximumLength) const
{
    // With a linear 0..10 range, for example, a normalised 0.5 is formatted as the plain value 5.
    return valueToText (convertFrom0to1 (normalisedValue), maximumLength);
}

} // namespace orbo::parameters
