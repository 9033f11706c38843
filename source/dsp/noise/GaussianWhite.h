#pragma once

#include "dsp/noise/INoiseGenerator.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

namespace orbo::dsp::noise
{

/** Normally distributed white noise by the polar method over a minimal-standard engine.
    Each attempt draws u and v uniformly in -1..1 until 0 < s = u^2 + v^2 <= 1; with
    f = sqrt (-2 ln s / s) it returns u f and keeps v f for the next call. Written by hand so
    that the pair comes out in the same order on every standard library. */
class GaussianWhite final : public INoiseGenerator
{
public:
    /** The minimal-standard engine x <- 48271 x mod (2^31 - 1), the sequence of
        std::minstd_rand, with the modulus taken by folding at bit 31 instead of a division. */
    struct Engine
    {
        std::uint32_t operator()() noexcept
        {
            constexpr std::uint64_t modulus = 2147483647u;
            const auto product = (std::uint64_t) state * 48271u;
            auto folded = (product & modulus) + (product >> 31);
            if (folded >= modulus)
                folded -= modulus;
            state = (std::uint32_t) folded;
            return state;
        }

        std::uint32_t state = 1u;
    };

    double nextSample() noexcept override
    {
        if (hasCachedValue)
        {
            hasCachedValue = false;
            return cachedValue * deviation + mean;
        }

        const auto pair = drawPair();
        const auto f = std::sqrt (-2.0 * std::log (pair.s) / pair.s);
        cachedValue = pair.v * f;
        hasCachedValue = true;
        return pair.u * f * deviation + mean;
    }

    /** n samples as float, the same as n calls of nextSample(). The accepted pairs of a chunk are
        drawn first and their logarithms and roots taken after, so that those overlap. */
    void fill (float* destination, size_t n) noexcept
    {
        size_t i = 0;
        if (n > 0 && hasCachedValue)
            destination[i++] = (float) nextSample();

        constexpr size_t chunkPairs = 64;
        Pair pairs[chunkPairs];

        while (i < n)
        {
            const auto numPairs = std::min (chunkPairs, (n - i + 1) / 2);
            for (size_t p = 0; p < numPairs; ++p)
                pairs[p] = drawPair();

            for (size_t p = 0; p < numPairs; ++p)
            {
                const auto& pair = pairs[p];
                const auto f = std::sqrt (-2.0 * std::log (pair.s) / pair.s);
                destination[i++] = (float) (pair.u * f * deviation + mean);

                if (i < n)
                {
                    destination[i++] = (float) (pair.v * f * deviation + mean);
                }
                else
                {
                    cachedValue = pair.v * f;
                    hasCachedValue = true;
                }
            }
        }
    }

    /** Moves on by n samples exactly as n calls of nextSample() would, computing only the value
        that stays cached: the engine's draws and the rejections are all that the later samples
        depend on. */
    void discard (size_t n) noexcept
    {
        size_t i = 0;
        if (n > 0 && hasCachedValue)
        {
            hasCachedValue = false;
            ++i;
        }

        for (; i + 2 <= n; i += 2)
            skipPair();

        if (i < n)
        {
            const auto pair = drawPair();
            cachedValue = pair.v * std::sqrt (-2.0 * std::log (pair.s) / pair.s);
            hasCachedValue = true;
        }
    }

    double mean = 0.0;
    double deviation = 1.0;

private:
    struct Pair
    {
        double u, v, s;
    };

    /** The next accepted attempt of the polar method. */
    Pair drawPair() noexcept
    {
        double u, v, s;
        do
        {
            u = 2.0 * uniform() - 1.0;
            v = 2.0 * uniform() - 1.0;
            s = u * u + v * v;
        }
        while (s > 1.0 || s == 0.0);

        return { u, v, s };
    }

    /** Draws the engine outputs of the next accepted attempt, as drawPair() does, without its
        values. The acceptance test runs on a quotient taken by multiplying with the reciprocal,
        within a few units in the last place of the exact one; only an attempt that lands
        within 1e-12 of a bound of the test is decided by the exact quotients. */
    void skipPair() noexcept
    {
        constexpr double margin = 1.0e-12;
        constexpr double reciprocal = 1.0 / (range * range);

        for (;;)
        {
            const auto a1 = (double) (engine() - 1);
            const auto a2 = (double) (engine() - 1);
            const auto b1 = (double) (engine() - 1);
            const auto b2 = (double) (engine() - 1);

            const auto u = 2.0 * ((a1 + a2 * range) * reciprocal) - 1.0;
            const auto v = 2.0 * ((b1 + b2 * range) * reciprocal) - 1.0;
            const auto s = u * u + v * v;

            if (s > 1.0 + margin)
                continue;
            if (s < 1.0 - margin && s > margin && u < 1.0 - margin && v < 1.0 - margin)
                return;

            const auto exactU = 2.0 * uniformFrom (a1, a2) - 1.0;
            const auto exactV = 2.0 * uniformFrom (b1, b2) - 1.0;
            const auto exactS = exactU * exactU + exactV * exactV;
            if (! (exactS > 1.0 || exactS == 0.0))
                return;
        }
    }

    static constexpr double range = 2147483646.0; // engine max - min + 1

    /** A uniform value in [0, 1) from two engine outputs, 62 bits of the engine's range. */
    double uniform() noexcept
    {
        const auto x1 = (double) (engine() - 1);
        const auto x2 = (double) (engine() - 1);
        return uniformFrom (x1, x2);
    }

    static double uniformFrom (double x1, double x2) noexcept
    {
        const auto result = (x1 + x2 * range) / (range * range);
        return result >= 1.0 ? std::nextafter (1.0, 0.0) : result;
    }

    Engine engine;
    double cachedValue = 0.0;
    bool hasCachedValue = false;
};

} // namespace orbo::dsp::noise
