#pragma once

#include "dsp/noise/INoiseGenerator.h"

#include <juce_core/juce_core.h>

#include <cstdint>

namespace orbo::dsp::noise
{

/** Uniform white noise in -1 .. just below 1 from a two-word xor-add generator:
    r = s1; s0 ^= s1; s1 += s0; result = r read as a signed 32-bit integer x 2^-31.
    Always starts from the same seed, so every instance plays the same sequence. */
class White final : public INoiseGenerator
{
public:
    /** Forced inline, so that a caller's loop keeps the two words in registers. */
    forcedinline double nextSample() noexcept override { return (double) ((float) nextWord() * scale); }

    /** The next word r as a signed integer: nextSample() is it as float times `scale`. */
    forcedinline std::int32_t nextWord() noexcept
    {
        const auto r = s1;
        s0 ^= s1;
        s1 += s0;
        return (std::int32_t) r;
    }

    static constexpr float scale = 1.0f / 2147483648.0f;

private:
    std::uint32_t s0 = 0x67452301u;
    std::uint32_t s1 = 0xefcdab89u;
};

} // namespace orbo::dsp::noise
