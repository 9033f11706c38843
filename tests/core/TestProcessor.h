#pragma once

#include "core/InternalProcessor.h"

namespace orbo::test
{

/** A processor that does nothing, to own parameters the way a plug-in does. */
class TestProcessor : public orbo::vintor::InternalProcessor
{
public:
    TestProcessor() : InternalProcessor (BusesProperties().withOutput ("Output", juce::AudioChannelSet::stereo())) {}

    const juce::String getName() const override { return "Test"; }
    void prepareToPlay (double, int) override {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    using InternalProcessor::processBlock;
    bool acceptsMidi() const override { return false; }
};

} // namespace orbo::test
