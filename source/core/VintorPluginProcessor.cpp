#include "core/VintorPluginProcessor.h"

VintorPluginProcessor::VintorPluginProcessor()
    : juce::AudioProcessor (BusesProperties().withOutput ("Master", juce::AudioChannelSet::stereo(), true))
{
}

VintorPluginProcessor::~VintorPluginProcessor() = default;

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new VintorPluginProcessor();
}
