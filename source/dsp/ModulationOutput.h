#pragma once

#include <juce_dsp/juce_dsp.h>

namespace orbo
{

/** An audio-rate modulation signal that a module writes into channel 0 of `block`. */
struct ModulationOutput
{
    void write (size_t i, float x) noexcept { block.getChannelPointer (0)[i] = x; }

    bool connected = false;
    juce::dsp::AudioBlock<float> block;
};

} // namespace orbo
