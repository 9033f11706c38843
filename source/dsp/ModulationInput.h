#pragma once

#include "dsp/HeldValue.h"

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

    /** True when samples offset .. offset + n - 1 of channel 0 all hold one value: known at once
        when the modulation matrix filled the block from control-rate sources only, else found by
        looking. A module may then read one sample for all of them. */
    bool isConstant (size_t offset, size_t n) const noexcept
    {
        if (constant)
            return true;

        const auto* x = block.getChannelPointer (0) + offset;
        for (size_t i = 1; i < n; ++i)
            if (x[i] != x[0])
                return false;
        return true;
    }

    bool connected = false;
    juce::dsp::AudioBlock<float> block;
    float minimum = 0.0f;
    float maximum = 1.0f;
    /** Set by the modulation matrix when it wrote one value into the whole block. */
    bool constant = false;

    /** What the modulation matrix last filled the block with as one value. */
    HeldValue held;
};

} // namespace orbo
