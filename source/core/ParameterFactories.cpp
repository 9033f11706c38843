/*
 * Builds parameter groups and parameters from ParameterInfo records and hands each new parameter
 * to a group. Every builder creates the parameter, moves it into the group through appendToGroup
 * and returns the raw pointer taken beforehand, so the group owns while callers keep non-owning
 * access. Ids come from the record's ParameterID and names from makeParameterName. Text
 * conversions are either passed in by the caller or taken from the pan, dB and percentage helpers.
 * createTrackModulationParameters combines the choice and float builders into one track's style,
 * destination and intensity controls.
 */
#include "core/ParameterFactories.h"
#include "core/ValueRanges.h"
#include "core/ValueTexts.h"

namespace orbo::vintor
{
namespace
{
    template <typename ParameterType>
    ParameterType* appendToGroup (juce::AudioProcessorParameterGroup& group, std::unique_ptr<ParameterType> parameter)
    {
        // The pointer is taken before the move, because the unique_ptr is empty once addChild has
        // taken ownership. It stays valid for as long as the group keeps the parameter.
        auto* raw = parameter.get();
        group.addChild (std::move (parameter));
        return raw;
    }
}

juce::String makeParameterName (const ParameterInfo& record)
{
    // A group record has no group and so yields an empty name. The Kick group with its "Pan"
    // record gives "Kick Pan", both parts already translated.
    return record.group != nullptr ? record.group->name + " " + record.name : juce::String();
}

std::unique_ptr<juce::AudioProcessorParameterGroup> createParameterGroup (const juce::String& id, const juce::String& name)
{
    // The third argument is the separator JUCE places between the names of nested groups.
    return std::make_unique<juce::AudioProcessorParameterGroup> (id, name, ">");
}

parameters::AudioParameterFloat* createFloatParameter (juce::AudioProcessorParameterGroup& group,
                                                       const ParameterInfo& record,
                                                       juce::NormalisableRange<float> range,
                                                       const juce::String& label,
                                                       std::function<juce::String (float, int)> valueToText,
                                                       std::function<float (const juce::String&)> textToValue,
                                                       float defaultValue,
                                                       int modulationScaling)
{
    const auto attributes = juce::AudioParameterFloatAttributes()
                                .withLabel (label)
                                .withStringFromValueFunction (std::move (valueToText))
                                .withValueFromStringFunction (std::move (textToValue));

    // modulationScaling is passed through as given, whereas the pan and volume builders, through
    // appendFloatParameter, always use linear scaling.
    return appendToGroup (group, std::make_unique<parameters::AudioParameterFloat> (record.parameterID, makeParameterName (record),
                                                                                    std::move (range), defaultValue, attributes,
                                                                                    modulationScaling));
}

parameters::AudioParameterFloat* createPanParameter (juce::AudioProcessorParameterGroup& group, const ParameterInfo& record)
{
    // Uses the record's id and derived name but builds through appendFloatParameter. Its text
    // conversions come from the pan helpers, and its default 0 sits in the centre of -1..1.
    return appendFloatParameter (group, record.parameterID, makeParameterName (record), { -1.0f, 1.0f, 0.001f }, 0.0f,
                                 juce::AudioParameterFloatAttributes()
                                     .withLabel ("%")
                                     .withStringFromValueFunction (stringFromValue::pan<float>)
                                     .withValueFromStringFunction (valueFromString::pan<float>));
}

parameters::AudioParameterFloat* createVolumeParameter (juce::AudioProcessorParameterGroup& group, const ParameterInfo& record)
{
    // The default of 0 dB is the top of the range, so a new voice starts at full level.
    return appendFloatParameter (group, record.parameterID, makeParameterName (record), normalised_range::decibels (-96.0f, 0.0f), 0.0f,
                                 juce::AudioParameterFloatAttributes()
                                     .withLabel ("dB")
                                     .withStringFromValueFunction (stringFromValue::dB<float>)
                                     .withValueFromStringFunction (valueFromString::dB<float>));
}

parameters::AudioParameterFloat* appendFloatParameter (juce::AudioProcessorParameterGroup& group,
                                                       const juce::ParameterID& parameterID,
                                                       const juce::String& name,
                                                       juce::NormalisableRange<float> range,
                                                       float defaultValue,
                                                       const juce::AudioParameterFloatAttributes& attributes)
{
    // Unlike the record-based builders, this one takes the id and name directly from the caller,
    // and its scaling is fixed to linearModulation.
    return appendToGroup (group, std::make_unique<parameters::AudioParameterFloat> (parameterID, name, std::move (range), defaultValue,
                                                                                    attributes, parameters::linearModulation));
}

parameters::AudioParameterChoice* createChoiceParameter (juce::AudioProcessorParameterGroup& group,
                                                         const ParameterInfo& record,
                                                         const juce::StringArray& items,
                                                         int defaultIndex,
                                                         const juce::String& label,
                                                         std::function<juce::String (int, int)> indexToText,
                                                         std::function<int (const juce::String&)> textToIndex)
{
    // Same pattern as createFloatParameter: the label and both conversions go into the attributes,
    // and the conversions are moved in.
    const auto attributes = juce::AudioParameterChoiceAttributes()
                                .withLabel (label)
                                .withStringFromValueFunction (std::move (indexToText))
                                .withValueFromStringFunction (std::move (textToIndex));

    return appendToGroup (group, std::make_unique<parameters::AudioParameterChoice> (record.parameterID, makeParameterName (record),
                                                                                     items, defaultIndex, attributes));
}

juce::StringArray createModDestinationChoices (const ModulationDestinationTable& destinations)
{
    juce::StringArray items;

    // Items follow the table order, so choice index i names row i of the table. Each item is the
    // record's own name, such as "Decay", without the group prefix. Every row's parameter pointer
    // is dereferenced here, so none may be null.
    for (const auto& destination : destinations)
        items.add (destination.parameter->name);

    return items;
}

Parameters::TrackControls createTrackModulationParameters (juce::AudioProcessorParameterGroup& group,
                                                           const juce::StringArray& destinationItems,
                                                           const std::array<const ParameterInfo*, 9>& records)
{
    Parameters::TrackControls controls;

    // The style defaults to index 0, "Random", and gets an empty label and no conversion
    // functions.
    controls.probabilityStyle = createChoiceParameter (group, *records[0], { "Random", "Deterministic" }, 0, {}, {}, {});

    // records holds the style first, then each lane's destination and intensity as a pair. Lane 2
    // (Mod 3) therefore reads records[5] and records[6]. Lane n defaults to choice n, so Mod 3
    // starts on the third row of the voice's destination table.
    for (size_t lane = 0; lane < 4; ++lane)
        controls.modDestinations[lane] = createChoiceParameter (group, *records[1 + 2 * lane], destinationItems, (int) lane, {}, {}, {});

    // The intensities come from a second loop, so the group's children end up ordered as style,
    // four destinations, four intensities rather than interleaved as in records. Each intensity
    // runs from 0 to 1 in steps of 0.001, starts at 0.5 and is modulated linearly.
    for (size_t lane = 0; lane < 4; ++lane)
        controls.modIntensities[lane] = createFloatParameter (group, *records[2 + 2 * lane], { 0.0f, 1.0f, 0.001f }, "%",
                                                              stringFromValue::percentage<float, true>,
                                                              valueFromString::percentage<float>,
                                                              0.5f, parameters::linearModulation);

    return controls;
}

} // namespace orbo::vintor
