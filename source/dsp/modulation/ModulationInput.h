#pragma once

#include "dsp/parameters/HeldValue.h"
#include "dsp/modulation/ModulationOutput.h"
#include "dsp/simd/Lanes.h"

#include <juce_dsp/juce_dsp.h>


namespace orbo
{

/** An audio-rate modulation port of a module: channel 0 of `block` is read sample by sample.
    `minimum` and `maximum` give the range that a modulation of 1 spans; most modules add
    (maximum - minimum) x m to their setting and clamp to the range.

    A module that reads its port through samples() may set `takesSoleSource`: when the
    modulation matrix finds that the port's sum is one audio source at weight 1 and nothing else,
    it then points `soleSource` at that source for the block instead of copying it into `block`. */
struct ModulationInput
{
    float width() const noexcept { return maximum - minimum; }

    /** Channel 0 of the port's modulation over the block: the sole source's, or `block`'s. */
    const float* samples() const noexcept
    {
        return (soleSource != nullptr ? soleSource->block : block).getChannelPointer (0);
    }

    float operator[] (size_t i) const noexcept { return samples()[i]; }

    /** True when samples offset .. offset + n - 1 of channel 0 all hold one value: known at once
        when the modulation matrix filled the block from control-rate sources only, else found by
        looking. A module may then read one sample for all of them. */
    bool isConstant (size_t offset, size_t n) const noexcept
    {
        if (constant)
            return true;

        const auto* x = samples() + offset;
        size_t i = 1;
        // Sixteen samples compared at a time, without a branch between them: a block that holds
        // is read through at vector speed, one that moves stops at its first sixteen. (A NaN
        // differs from everything, as below.)
        using Four = dsp::simd::Lanes<float, 4>;
        const Four first (x[0]);
        for (; i + 16 <= n; i += 16)
        {
            const auto differs = (Four::load (x + i) != first) | (Four::load (x + i + 4) != first) | (Four::load (x + i + 8) != first)
                               | (Four::load (x + i + 12) != first);
            if (anyOf (differs))
                return false;
        }
        for (; i < n; ++i)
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
    HeldValue held {};
    /** Set by a module that reads the port only through samples() (see above). */
    bool takesSoleSource = false;
    /** The source whose samples are the port's this block, set by the modulation matrix; null
        when the port's own block holds them. */
    const ModulationOutput* soleSource = nullptr;
};

} // namespace orbo
