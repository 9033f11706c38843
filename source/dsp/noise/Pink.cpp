#include "dsp/noise/Pink.h"

#include "dsp/simd/AlsoBuiltFor.h"
#include "dsp/simd/Lanes.h"

#include <algorithm>
#include <cstdint>

namespace orbo::dsp::noise
{
namespace
{
    constexpr size_t poles = 3, groupSize = Pink::groupSize;
    constexpr std::array<double, poles> feedback { 0.99765, 0.963, 0.57 };
    constexpr std::array<double, poles> input { 0.099046, 0.2965164, 1.0526913 };
    constexpr double direct = 0.1848, outputGain = 0.25;

    using Row = std::array<double, groupSize>;
    using Quad = simd::Lanes<double, groupSize>;

    /** c_k^n for n = 0 .. 4, in row k. */
    constexpr std::array<std::array<double, groupSize + 1>, poles> powers()
    {
        std::array<std::array<double, groupSize + 1>, poles> p {};
        for (size_t k = 0; k < poles; ++k)
        {
            p[k][0] = 1.0;
            for (size_t n = 1; n <= groupSize; ++n)
                p[k][n] = p[k][n - 1] * feedback[k];
        }
        return p;
    }

    constexpr auto power = powers();

    /** The weight of state k in the group's sample j: c_k^(j + 1) / 4. */
    constexpr Row stateWeights (size_t k)
    {
        Row weights {};
        for (size_t j = 0; j < groupSize; ++j)
            weights[j] = power[k][j + 1] * outputGain;
        return weights;
    }

    /** The weight of white sample i in the group's sample j (0 before i): the poles' responses
        c_k^(j - i) d_k, plus the direct path at i, over 4. */
    constexpr Row whiteWeights (size_t i)
    {
        Row weights {};
        for (size_t j = i; j < groupSize; ++j)
        {
            auto sum = j == i ? direct : 0.0;
            for (size_t k = 0; k < poles; ++k)
                sum += power[k][j - i] * input[k];
            weights[j] = sum * outputGain;
        }
        return weights;
    }

    /** The weight of white sample i in each state after the group: c_k^(3 - i) d_k (0 in the
        unused lane). */
    constexpr Row inputWeights (size_t i)
    {
        Row weights {};
        for (size_t k = 0; k < poles; ++k)
            weights[k] = power[k][groupSize - 1 - i] * input[k];
        return weights;
    }

    /** c_k^4 (0 in the unused lane). */
    constexpr Row groupDecay()
    {
        Row decay {};
        for (size_t k = 0; k < poles; ++k)
            decay[k] = power[k][groupSize];
        return decay;
    }

    forcedinline Quad quadOf (const Row& row) noexcept { return Quad::load (row.data()); }

    /** The group's four white samples, in order, converted side by side as nextSample() converts
        each (to float, times the scale, to double: every step the same rounding). */
    forcedinline Quad drawWhite (White& white) noexcept
    {
        simd::Lanes<std::int32_t, groupSize> words;
        for (size_t j = 0; j < groupSize; ++j)
            words.set (j, white.nextWord());
        const auto scaled = simd::convert<float> (words) * simd::Lanes<float, groupSize> (White::scale);
        return simd::convert<double> (scaled);
    }

    /** Lane k of x in every lane. */
    template <size_t k>
    forcedinline Quad broadcast (const Quad& x) noexcept
    {
        return simd::spreadLane<k> (x);
    }

    /** The states after the group of white samples w. */
    forcedinline Quad movedStates (const Quad& states, const Quad& w) noexcept
    {
        const auto fed = quadOf (inputWeights (0)) * broadcast<0> (w) + quadOf (inputWeights (1)) * broadcast<1> (w)
                       + quadOf (inputWeights (2)) * broadcast<2> (w) + quadOf (inputWeights (3)) * broadcast<3> (w);
        return quadOf (groupDecay()) * states + fed;
    }

    /** The group's four samples from the states before it and its white samples. */
    forcedinline Quad samplesOf (const Quad& b, const Quad& w) noexcept
    {
        const auto fromStates = quadOf (stateWeights (0)) * broadcast<0> (b) + quadOf (stateWeights (1)) * broadcast<1> (b)
                              + quadOf (stateWeights (2)) * broadcast<2> (b);
        const auto fromWhite = quadOf (whiteWeights (0)) * broadcast<0> (w) + quadOf (whiteWeights (1)) * broadcast<1> (w)
                             + quadOf (whiteWeights (2)) * broadcast<2> (w) + quadOf (whiteWeights (3)) * broadcast<3> (w);
        return fromStates + fromWhite;
    }

    /** The one kernel: the next group's samples, the white generator and the states moved past it. */
    forcedinline Quad nextGroup (White& white, Quad& states) noexcept
    {
        const auto w = drawWhite (white);
        const auto y = samplesOf (states, w);
        states = movedStates (states, w);
        return y;
    }
}

void Pink::makeGroup() noexcept
{
    auto b = quadOf (states);
    nextGroup (white, b).store (group.data());
    b.store (states.data());
    taken = 0;
}

ORBO_ALSO_BUILT_FOR (ORBO_AVX2)
void Pink::fill (float* destination, size_t n) noexcept
{
    size_t i = 0;
    for (; i < n && taken < groupSize; ++i)
        destination[i] = (float) group[taken++];

    // Whole groups straight from the kernel, the generator's state in locals.
    auto generator = white;
    auto b = quadOf (states);
    for (; i + groupSize <= n; i += groupSize)
        simd::convert<float> (nextGroup (generator, b)).store (destination + i);
    white = generator;
    b.store (states.data());

    if (i < n)
    {
        makeGroup();
        for (; i < n; ++i)
            destination[i] = (float) group[taken++];
    }
}

ORBO_ALSO_BUILT_FOR (ORBO_AVX2)
void Pink::discard (size_t n) noexcept
{
    const auto fromGroup = std::min (n, groupSize - taken);
    taken += fromGroup;
    n -= fromGroup;

    auto generator = white;
    auto b = quadOf (states);
    for (; n >= groupSize; n -= groupSize)
        b = movedStates (b, drawWhite (generator));
    white = generator;
    b.store (states.data());

    if (n > 0)
    {
        makeGroup();
        taken = n;
    }
}

} // namespace orbo::dsp::noise
