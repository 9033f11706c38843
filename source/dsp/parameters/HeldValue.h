#pragma once

#include <cstddef>
#include <cstring>

namespace orbo
{

/** What a writer last filled a block with as one value: the memory, how many samples from there
    hold it and the value's bits. Lets the writer leave alone a block that already holds what it
    would write; valid only while nobody else writes into that memory, so whoever clears or
    reconnects the block must forget() it. */
struct HeldValue
{
    /** True when n samples from `samples` hold exactly x (to the bit, so -0 is not 0). */
    bool holds (const float* samples, size_t n, float x) const noexcept
    {
        return samples == memory && n <= length && std::memcmp (&x, &value, sizeof (float)) == 0;
    }

    void remember (const float* samples, size_t n, float x) noexcept
    {
        memory = samples;
        length = n;
        value = x;
    }

    void forget() noexcept { *this = {}; }

    const float* memory = nullptr;
    size_t length = 0;
    float value = 0.0f;
};

} // namespace orbo
