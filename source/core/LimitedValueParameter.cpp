/*
 * Handles the parameter's value, which is stored either in the range's plain units or as the
 * normalised value itself. Each accessor converts between that stored form and the 0..1 form a
 * host uses, so reads and the default agree with how setValue stored the value.
 */
#include "core/LimitedValueParameter.h"
#include "core/ValueRanges.h"

#include <cmath>

namespace orbo::parameters
{

LimitedValueParameter::LimitedValueParameter (const juce::ParameterID& parameterID,
                                              const juce::String& parameterName,
                                              const juce::AudioProcessorParameterWithIDAttributes& attributes,
                                              const juce::NormalisableRange<float>& normalisableRange,
                                              float defaultValueToUse,
                                              Held heldAs)
    : juce::RangedAudioParameter (parameterID, parameterName, attributes),
      value (defaultValueToUse),
      range (normalised_range::readingNaNAs (value, normalisableRange)),
      defaultValue (defaultValueToUse),
      held (heldAs)
{
}

float LimitedValueParameter::getValue() const
{
    // For a linear range of 0..10 stored plain, a stored 5 reads back as 0.5. A value stored
    // normalised is returned unchanged.
    return held == Held::plain ? convertTo0to1 (value) : value.load();
}

void LimitedValueParameter::setValue (float newValue)
{
    // A host's NaN keeps the value; everything else is clamped into the range (the conversion
    // clamps a plain value).
    if (std::isnan (newValue))
        return;

    // On that plain range, setValue (0.25) stores 2.5, snapped if the range has an interval.
    // Stored normalised, 1.3 becomes 1.0. heldValueChanged follows every stored value, but not an
    // ignored NaN.
    value = held == Held::plain ? convertFrom0to1 (newValue) : juce::jlimit (0.0f, 1.0f, newValue);
    heldValueChanged();
}

float LimitedValueParameter::getDefaultValue() const
{
    return held == Held::plain ? convertTo0to1 (defaultValue) : defaultValue;
}

} // namespace orbo::parameters
