#pragma once

#include "core/LimitedValueParameter.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>

namespace orbo::parameters
{

/** An on/off parameter: what JUCE's boolean parameter is to a host (two steps, discrete and
    boolean, on from 0.5, "On" / "Off"; a value between 0 and 1 is kept as the host set it), except
    that a value from outside is limited before anything sees it (LimitedValueParameter, holding
    the normalised value). Typed text reads "on", "yes", "true" and "off", "no", "false" in any
    case, and a number as on unless it is 0; anything else keeps the current value (JUCE's would
    switch off). */
class AudioParameterBool : public LimitedValueParameter
{
public:
    AudioParameterBool (const juce::ParameterID& parameterID,
                        const juce::String& parameterName,
                        bool defaultValue,
                        const juce::AudioParameterBoolAttributes& attributes = {});

    ~AudioParameterBool() override;

    bool get() const noexcept { return heldValue() >= 0.5f; }
    operator bool() const noexcept { return get(); }

    /** Switches and tells the host. */
    AudioParameterBool& operator= (bool newValue);

protected:
    /** Called after every change of the value, with the new setting. */
    virtual void valueChanged (bool newValue);

private:
    void heldValueChanged() override;
    int getNumSteps() const override;
    bool isDiscrete() const override;
    bool isBoolean() const override;
    juce::String getText (float normalisedValue, int maximumLength) const override;
    float getValueForText (const juce::String& text) const override;

    std::function<juce::String (bool, int)> boolToText;
    std::function<bool (const juce::String&)> textToBool;

    JUCE_DECLARE_NON_COPYABLE (AudioParameterBool)
};

} // namespace orbo::parameters
