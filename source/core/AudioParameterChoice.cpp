/*
 * Implements the choice parameter, which holds the plain item index. indexRange maps index i of n
 * items to i / (n - 1) and back again. The constructor supplies default text conversions by item
 * name, and heldValueChanged passes each new index on to valueChanged.
 */
#include "core/AudioParameterChoice.h"

#include <cmath>

namespace orbo::parameters
{
namespace
{
    /** Index i of n items sits at i / (n - 1); a plain value snaps to the nearest whole index. */
    juce::NormalisableRange<float> indexRange (int numItems)
    {
        // With five items, end is 4: proportion 0.5 gives 2.0 and index 3 gives 0.75, and snapping
        // clamps to 0 to 4, then rounds 2.6 to 3.
        juce::NormalisableRange<float> range { 0.0f, (float) numItems - 1.0f,
                                               [] (float, float end, float proportion) { return juce::jlimit (0.0f, end, proportion * end); },
                                               [] (float, float end, float index) { return juce::jlimit (0.0f, 1.0f, index / end); },
                                               [] (float start, float end, float index) { return std::nearbyint (juce::jlimit (start, end, index)); } };
        range.interval = 1.0f;
        return range;
    }
}

AudioParameterChoice::AudioParameterChoice (const juce::ParameterID& parameterID,
                                            const juce::String& parameterName,
                                            const juce::StringArray& choicesToUse,
                                            int defaultItemIndex,
                                            const juce::AudioParameterChoiceAttributes& attributes)
    : LimitedValueParameter (parameterID, parameterName, attributes.getAudioProcessorParameterWithIDAttributes(),
                             indexRange (choicesToUse.size()), (float) defaultItemIndex, Held::plain),
      choices (choicesToUse),
      indexToText (attributes.getStringFromValueFunction()),
      textToIndex (attributes.getValueFromStringFunction())
{
    // At least two items are needed, since the range divides by numItems - 1.
    jassert (choices.size() > 1);

    if (indexToText == nullptr)
        indexToText = [this] (int index, int) { return choices[index]; };

    if (textToIndex == nullptr)
        textToIndex = [this] (const juce::String& text)
        {
            // Only an exact match of an item's text counts; any other text keeps the current
            // index.
            const auto index = choices.indexOf (text);
            return index >= 0 ? index : getIndex();
        };
}

AudioParameterChoice::~AudioParameterChoice() = default;

AudioParameterChoice& AudioParameterChoice::operator= (int newValue)
{
    // Notifies the host only on a change. An index past the end is clamped by the range, so index
    // 7 of five items gives 1.0.
    if (getIndex() != newValue)
        setValueNotifyingHost (convertTo0to1 ((float) newValue));

    return *this;
}

void AudioParameterChoice::valueChanged (int) {}

void AudioParameterChoice::heldValueChanged()
{
    valueChanged (getIndex());
}

int AudioParameterChoice::getNumSteps() const
{
    return choices.size();
}

bool AudioParameterChoice::isDiscrete() const
{
    return true;
}

juce::String AudioParameterChoice::getText (float normalisedValue, int maximumLength) const
{
    // The cast drops any fraction left by convertFrom0to1 before the index is named.
    return indexToText ((int) convertFrom0to1 (normalisedValue), maximumLength);
}

float AudioParameterChoice::getValueForText (const juce::String& text) const
{
    return convertTo0to1 ((float) textToIndex (text));
}

} // namespace orbo::parameters
