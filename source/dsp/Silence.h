#pragma once

#include <juce_dsp/juce_dsp.h>

#include <cstdint>
#include <cstring>

namespace orbo::dsp
{

/** True when every sample of the first numChannels channels of the block is zero, of either sign.
    Real-time safe. */
inline bool isSilent (const juce::dsp::AudioBlock<float>& block, size_t numChannels) noexcept
{
    for (size_t channel = 0; channel < numChannels; ++channel)
    {
        const auto* x = block.getChannelPointer (channel);
        std::uint32_t bits = 0;
        for (size_t i = 0; i < block.getNumSamples(); ++i)
        {
            std::uint32_t word;
            std::memcpy (&word, x + i, sizeof (word));
            bits |= word;
        }
        if ((bits & 0x7fffffffu) != 0)
            return false;
    }
    return true;
}

inline bool isSilent (const juce::dsp::AudioBlock<float>& block) noexcept
{
    return isSilent (block, block.getNumChannels());
}

} // namespace orbo::dsp
