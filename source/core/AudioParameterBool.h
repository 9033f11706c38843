#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <functional>

namespace orbo::parameters
{

/** An on/off parameter: what JUCE's boolean parameter is to a host (two steps, discrete and
    boolean, on from 0.5, "On" / "Off"; a value between 0 and 1 is kept as the host set it), except
    that a value from outside is limited before anything sees it: NaN keeps the current value,
    anything else is clamped into 0..1, and every conversion and text reads NaN as the current
    value (readingNaNAs). Typed text reads "on", "yes", "true" and "off", "no", "false" in any
    case, and a number as on unless it is 0; anything else keeps the current value (JUCE's would
    switch off). */
class AudioParameterBool : public juce::RangedAudioParameter
{
public:
    AudioParameterBool (const juce::ParameterID& parameterID,
                        const juce::String& parameterName,
                        bool defaultValue,
                        const juce::AudioParameterBoolAttributes& attributes = {});

    ~AudioParameterBool() override;

    bool get() const noexcept { return value >= 0.5f; }
    operator bool() const noexcept { return get(); }

    /** Switches and tells the host. */
    AudioParameterBool& operator= (bool newValue);

    const juce::NormalisableRange<float>& getNormalisableRange() const override { return range; }

protected:
    /** Called after every change of the value, with the new setting. */
    virtual void valueChanged (bool newValue);

private:
    float getValue() const override;
    void setValue (float newValue) override;
    float getDefaultValue() const override;
    int getNumSteps() const override;
    bool isDiscrete() const override;
    bool isBoolean() const override;
    juce::String getText (float normalisedValue, int maximumLength) const override;
    float getValueForText (const juce::String& text) const override;

    std::atomic<float> value;                    // 0..1 as set; before `range`, which reads it
    const juce::NormalisableRange<float> range;  // 0..1 in one step, NaN read as `value`
    const bool defaultValue;
    std::function<juce::String (bool, int)> boolToText;
    std::function<bool (const juce::String&)> textToBool;

    JUCE_DECLARE_NON_COPYABLE (AudioParameterBool)
};

} // namespace orbo::parameters
