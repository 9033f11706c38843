#pragma once

#include "core/LimitedValueParameter.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>

namespace orbo::parameters
{

/** A parameter that chooses one of a list of items: what JUCE's choice parameter is to a host
    (the items as its steps and texts, discrete, normalised index / (items - 1)), except that a
    value from outside is limited before anything sees it (LimitedValueParameter, holding the
    index). A typed text that names no item keeps the current choice too (JUCE's would pick the
    first). */
class AudioParameterChoice : public LimitedValueParameter
{
public:
    AudioParameterChoice (const juce::ParameterID& parameterID,
                          const juce::String& parameterName,
                          const juce::StringArray& choices,
                          int defaultItemIndex,
                          const juce::AudioParameterChoiceAttributes& attributes = {});

    ~AudioParameterChoice() override;

    /** The index of the current item. */
    int getIndex() const noexcept { return juce::roundToInt (heldValue()); }
    operator int() const noexcept { return getIndex(); }

    /** The name of the current item. */
    juce::String getCurrentChoiceName() const noexcept { return choices[getIndex()]; }
    operator juce::String() const noexcept { return getCurrentChoiceName(); }

    /** Chooses an item by index and tells the host. */
    AudioParameterChoice& operator= (int newValue);

    const juce::StringArray choices;

protected:
    /** Called after every change of the value, with the new index. */
    virtual void valueChanged (int newValue);

private:
    void heldValueChanged() override;
    int getNumSteps() const override;
    bool isDiscrete() const override;
    juce::String getText (float normalisedValue, int maximumLength) const override;
    float getValueForText (const juce::String& text) const override;

    std::function<juce::String (int, int)> indexToText;
    std::function<int (const juce::String&)> textToIndex;

    JUCE_DECLARE_NON_COPYABLE (AudioParameterChoice)
};

} // namespace orbo::parameters
