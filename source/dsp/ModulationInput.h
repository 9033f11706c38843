#pragma once

#include <juce_dsp/juce_dsp.h>

namespace orbo
{

/** An audio-rate modulation port of a module: channel 0 of `block` is read sample by sample.
    `minimum` and `maximum` give the range that a modulation of 1 spans; most modules add
    (maximum - minimum) x m to their setting and clamp to the range. */
struct ModulationInput
{
    float width() const noexcept { return maximum - minimum; }
    float operator[] (size_t i) const noexcept { return block.getChannelPointer (0)[i]; }

    bool connected = false;
    juce::dsp::AudioBlock<float> block;
    float minimum = 0.0f;
    float maximum = 1.0f;
};

} // namespace orbo
