#pragma once

#include "core/AudioParameterChoice.h"
#include "core/AudioParameterFloat.h"
#include "core/ParameterInfo.h"
#include "core/Parameters.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <functional>
#include <memory>

/** The builders with which the parameter layout makes its groups and parameters from the
    descriptor records. Each parameter builder appends the new parameter as the last child of the
    given group, which owns it from then on, and returns a plain pointer to it. */
namespace orbo::vintor
{

/** A parameter's name: its group's name, a space and its record's name (empty without a group). */
juce::String makeParameterName (const ParameterInfo& record);

std::unique_ptr<juce::AudioProcessorParameterGroup> createParameterGroup (const juce::String& id, const juce::String& name);

parameters::AudioParameterFloat* createFloatParameter (juce::AudioProcessorParameterGroup& group,
                                                       const ParameterInfo& record,
                                                       juce::NormalisableRange<float> range,
                                                       const juce::String& label,
                                                       std::function<juce::String (float, int)> valueToText,
                                                       std::function<float (const juce::String&)> textToValue,
                                                       float defaultValue,
                                                       int modulationScaling);

/** -1..1 in steps of 0.001, "L100" .. "C" .. "R100", centred. */
parameters::AudioParameterFloat* createPanParameter (juce::AudioProcessorParameterGroup& group, const ParameterInfo& record);

/** -96..0 dB on a gain-linear axis, at 0 dB. */
parameters::AudioParameterFloat* createVolumeParameter (juce::AudioProcessorParameterGroup& group, const ParameterInfo& record);

/** A float parameter with linear modulation scaling. */
parameters::AudioParameterFloat* appendFloatParameter (juce::AudioProcessorParameterGroup& group,
                                                       const juce::ParameterID& parameterID,
                                                       const juce::String& name,
                                                       juce::NormalisableRange<float> range,
                                                       float defaultValue,
                                                       const juce::AudioParameterFloatAttributes& attributes);

parameters::AudioParameterChoice* createChoiceParameter (juce::AudioProcessorParameterGroup& group,
                                                         const ParameterInfo& record,
                                                         const juce::StringArray& items,
                                                         int defaultIndex,
                                                         const juce::String& label,
                                                         std::function<juce::String (int, int)> indexToText,
                                                         std::function<int (const juce::String&)> textToIndex);

/** The items of a voice's modulation destination choices: the names of its eight records. */
juce::StringArray createModDestinationChoices (const ModulationDestinationTable& destinations);

/** One track's nine Sequencer parameters, from the records of its probability style and of its
    Mod 1 destination, Mod 1 intensity, ... Mod 4 intensity: the style, the four destinations
    (Mod n pointing at destination n - 1), then the four intensities. */
Parameters::TrackControls createTrackModulationParameters (juce::AudioProcessorParameterGroup& group,
                                                           const juce::StringArray& destinationItems,
                                                           const std::array<const ParameterInfo*, 9>& records);

} // namespace orbo::vintor
