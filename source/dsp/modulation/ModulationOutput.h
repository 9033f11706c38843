#pragma once

#include "dsp/parameters/HeldValue.h"

#include <juce_dsp/juce_dsp.h>

namespace orbo
{

/** An audio-rate modulation signal that a module writes into channel 0 of `block`. */
struct ModulationOutput
{
    void write (size_t i, float x) noexcept { block.getChannelPointer (0)[i] = x; }

    bool connected = false;
    juce::dsp::AudioBlock<float> block;
    /** Set by the writer when channel 0 of its last block held one value all through (an
        envelope at rest); a reader may then take sample 0 for all of them. */
    bool constant = false;
    /** What the writer last filled the block with as one value (the writer's own record). */
    HeldValue held {};
};

} // namespace orbo
