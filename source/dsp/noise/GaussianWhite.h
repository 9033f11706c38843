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
            state = multiply (state, multiplier);
            return state;
        }

        /** x y mod (2^31 - 1) for x and y in 1 .. 2^31 - 2. The product is below 2^62, so one fold
            leaves it below twice the modulus; it is never a multiple of the (prime) modulus. */
        static std::uint32_t multiply (std::uint32_t x, std::uint32_t y) noexcept
        {
            const auto product = (std::uint64_t) x * y;
            auto folded = (product & modulus) + (product >> 31);
            if (folded >= modulus)
                folded -= modulus;
            return (std::uint32_t) folded;
        }

        /** 48271^k mod (2^31 - 1): k steps at once. */
        static constexpr std::uint32_t multiplierPower (int k) noexcept
        {
            std::uint64_t power = 1u;
            for (int i = 0; i < k; ++i)
                power = power * multiplier % modulus;
            return (std::uint32_t) power;
        }

        static constexpr std::uint64_t modulus = 2147483647u;
        static constexpr std::uint32_t multiplier = 48271u;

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
            drawPairs (pairs, numPairs);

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

        skipPairs ((n - i) / 2);
        i += (n - i) / 2 * 2;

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

    static constexpr size_t batchAttempts = 24;

    /** The engine outputs of the next `attempts` attempts (at most batchAttempts), four each, the
        engine left after them. Every attempt takes four outputs, accepted or not, so a batch is
        known in advance: output j + 4 is output j times 48271^4, four independent chains instead
        of one. A caller that uses fewer attempts sets the engine back to the last one's output. */
    void drawAttempts (std::uint32_t* draws, size_t attempts) noexcept
    {
        static constexpr std::uint32_t powers[] = { Engine::multiplierPower (1), Engine::multiplierPower (2),
                                                    Engine::multiplierPower (3), Engine::multiplierPower (4) };
        const auto start = engine.state;
        for (size_t k = 0; k < 4; ++k)
            draws[k] = Engine::multiply (start, powers[k]);
        for (size_t k = 4; k < 4 * attempts; ++k)
            draws[k] = Engine::multiply (draws[k - 4], powers[3]);

        engine.state = draws[4 * attempts - 1];
    }

    /** Attempts for about `wanted` accepted ones: 4 / pi attempts per accepted one. */
    static size_t attemptsFor (size_t wanted) noexcept { return std::min (batchAttempts, wanted + wanted / 3 + 1); }

    /** The next `count` accepted attempts, as `count` calls of drawPair() give them. */
    void drawPairs (Pair* pairs, size_t count) noexcept
    {
        std::uint32_t draws[4 * batchAttempts];
        size_t found = 0;

        while (found < count)
        {
            const auto attempts = attemptsFor (count - found);
            drawAttempts (draws, attempts);

            for (size_t a = 0; a < attempts; ++a)
            {
                const auto* d = draws + 4 * a;
                const auto u = 2.0 * uniformFrom ((double) (d[0] - 1), (double) (d[1] - 1)) - 1.0;
                const auto v = 2.0 * uniformFrom ((double) (d[2] - 1), (double) (d[3] - 1)) - 1.0;
                const auto s = u * u + v * v;
                if (s > 1.0 || s == 0.0)
                    continue;

                pairs[found++] = { u, v, s };
                if (found == count)
                {
                    engine.state = d[3];
                    return;
                }
            }
        }
    }

    /** Moves the engine past the next `count` accepted attempts, as drawPairs() does, without
        their values. */
    void skipPairs (size_t count) noexcept
    {
        std::uint32_t draws[4 * batchAttempts];

        while (count > 0)
        {
            const auto attempts = attemptsFor (count);
            drawAttempts (draws, attempts);

            for (size_t a = 0; a < attempts; ++a)
            {
                const auto* d = draws + 4 * a;
                if (! isAccepted (d))
                    continue;

                if (--count == 0)
                {
                    engine.state = d[3];
                    return;
                }
            }
        }
    }

    /** The polar method's test of an attempt's four engine outputs, as drawPair() decides it.
        It runs on quotients taken by multiplying with the reciprocal, within a few units in the
        last place of the exact ones; only an attempt that lands within 1e-12 of a bound of the
        test is decided by the exact quotients. */
    static bool isAccepted (const std::uint32_t* d) noexcept
    {
        constexpr double margin = 1.0e-12;
        constexpr double reciprocal = 1.0 / (range * range);

        const auto a1 = (double) (d[0] - 1), a2 = (double) (d[1] - 1);
        const auto b1 = (double) (d[2] - 1), b2 = (double) (d[3] - 1);

        const auto u = 2.0 * ((a1 + a2 * range) * reciprocal) - 1.0;
        const auto v = 2.0 * ((b1 + b2 * range) * reciprocal) - 1.0;
        const auto s = u * u + v * v;

        if (s > 1.0 + margin)
            return false;
        if (s < 1.0 - margin && s > margin && u < 1.0 - margin && v < 1.0 - margin)
            return true;

        const auto exactU = 2.0 * uniformFrom (a1, a2) - 1.0;
        const auto exactV = 2.0 * uniformFrom (b1, b2) - 1.0;
        const auto exactS = exactU * exactU + exactV * exactV;
        return ! (exactS > 1.0 || exactS == 0.0);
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
