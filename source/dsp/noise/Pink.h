#pragma once

#include "dsp/simd/AlsoBuiltFor.h"
#include "dsp/noise/White.h"

#include <array>
#include <cstddef>

namespace orbo::dsp::noise
{

/** Pink noise (about -3 dB per octave): white noise through three parallel one-pole low-passes
    whose corners are spread so that their sum approximates a 1/f power spectrum,
    b_k <- c_k b_k + d_k w, y = (b0 + b1 + b2 + 0.1848 w) / 4, in double precision.

    Made four samples at a time: each one-pole's recursion unrolled over the group,
    b_k[j] = c_k^(j+1) b_k + sum over i <= j of c_k^(j-i) d_k w_i, so that a group waits on one
    multiply and add per pole rather than on four in a row, and the group's four samples come
    out side by side (within a few units in the last place of the sample-by-sample recursion).
    A group's samples are kept and handed out one per call, so that every split of calls gives
    the same values. */
class Pink final : public INoiseGenerator
{
public:
    double nextSample() noexcept override
    {
        if (taken == groupSize)
            makeGroup();
        return group[taken++];
    }

    /** n samples as float, the same as n calls of nextSample(). */
    ORBO_DECLARED_ALSO_BUILT_FOR (ORBO_AVX2)
    void fill (float* destination, size_t n) noexcept;

    /** Moves on by n samples exactly as n calls of nextSample() would: whole groups move only
        the one-poles' states. */
    ORBO_DECLARED_ALSO_BUILT_FOR (ORBO_AVX2)
    void discard (size_t n) noexcept;

    static constexpr size_t groupSize = 4;

private:
    /** The next group kept, for the calls that take its samples one by one. */
    void makeGroup() noexcept;

    White white;
    /** b0, b1, b2 and a lane that stays 0, so that the states move as one vector. */
    std::array<double, groupSize> states {};
    std::array<double, groupSize> group {};
    size_t taken = groupSize;
};

} // namespace orbo::dsp::noise
