#pragma once

#include "core/ApproximatelyEqual.h"
#include "core/LimitedValueParameter.h"
#include "core/ModulationRecords.h"
#include "core/Signal.h"
#include "core/ValueTexts.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>
#include <functional>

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

    Otherwise it is what JUCE's float parameter is to a host (range, texts, label, category,
    steps, the atomic value, valueChanged), except that a value from outside is limited before
    anything sees it (LimitedValueParameter, holding the plain value). */
class AudioParameterFloat : public LimitedValueParameter
{
public:
    AudioParameterFloat (const juce::ParameterID& parameterID,
                         const juce::String& parameterName,
                         const juce::NormalisableRange<float>& normalisableRange,
                         float defaultValue,
                         const juce::AudioParameterFloatAttributes& attributes,
                         int modulationScalingToUse);

    ~AudioParameterFloat() override;

    /** The plain value. */
    float get() const noexcept { return heldValue(); }
    operator float() const noexcept { return get(); }

    /** Sets the plain value and tells the host. */
    AudioParameterFloat& operator= (float newValue);

    /** A typed text without a value ("abc") would otherwise read as 0 and jump the parameter
        (a volume to full scale), and one that reads as NaN ("nan") would leave it without a value;
        both keep the current value. */
    float getValueForText (const juce::String& text) const override;

    /** The offset that a modulation amount gives this parameter at its current value. */
    float getModulationOffset (float amount) const noexcept
    {
        const auto& valueRange = getNormalisableRange();
        return modulationOffset (modulationScaling, valueRange.start, valueRange.end, get(), amount);
    }

    ModulationValue modulationValue;
    ModulationTarget modulationTarget;
    int modulationScaling = linearModulation;
    Connection connection;

protected:
    /** Called after every change of the value, with the new plain value. */
    virtual void valueChanged (float newValue);

private:
    void heldValueChanged() override;
    int getNumSteps() const override;
    juce::String getText (float normalisedValue, int maximumLength) const override;

    std::function<juce::String (float, int)> valueToText;
    std::function<float (const juce::String&)> textToValue;

    JUCE_DECLARE_NON_COPYABLE (AudioParameterFloat)
};

} // namespace orbo::parameters
