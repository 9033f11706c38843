#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

namespace orbo::parameters
{

/** The value of our own parameters, limited before anything sees it: a host's normalised NaN
    keeps the value, anything else is clamped into 0..1, and the range reads NaN as the value held
    (readingNaNAs), so every conversion, text and listener finds the value that was kept. JUCE's
    own parameters store a host's NaN, and their setValue cannot be reached to stop it.

    The value is held in the range's plain units, snapped as the range snaps, or (a switch that
    keeps an in-between value as the host set it) as the normalised value itself. */
class LimitedValueParameter : public juce::RangedAudioParameter
{
public:
    const juce::NormalisableRange<float>& getNormalisableRange() const override { return range; }

protected:
    enum class Held
    {
        plain,
        normalised
    };

    /** `defaultValue` is held as the value is, and is where the value starts. */
    LimitedValueParameter (const juce::ParameterID& parameterID,
                           const juce::String& parameterName,
                           const juce::AudioProcessorParameterWithIDAttributes& attributes,
                           const juce::NormalisableRange<float>& normalisableRange,
                           float defaultValue,
                           Held held);

    /** The value as it is held. */
    float heldValue() const noexcept { return value.load(); }

    float getValue() const override;
    void setValue (float newValue) override;
    float getDefaultValue() const override;

private:
    /** Called after every change of the value. */
    virtual void heldValueChanged() = 0;

    std::atomic<float> value;                    // before `range`, which reads it
    const juce::NormalisableRange<float> range;  // as given, but for NaN (readingNaNAs)
    const float defaultValue;
    const Held held;

    JUCE_DECLARE_NON_COPYABLE (LimitedValueParameter)
};

} // namespace orbo::parameters
