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
    that the pair comes out in the same order on every standard library.

    One kernel serves every call: nextSample() is a block of one, fill() a block of n, and
    discard() the same block without the roots and logarithms of the values nobody reads. */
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
        double sample = 0.0;
        generate (1, [&sample] (size_t, double x) { sample = x; });
        return sample;
    }

    /** n samples as float, the same as n calls of nextSample(). */
    void fill (float* destination, size_t n) noexcept
    {
        generate (n, [destination] (size_t i, double x) { destination[i] = (float) x; });
    }

    /** Moves on by n samples exactly as n calls of nextSample() would. The values of whole pairs
        are never read, so only their attempts are drawn and tested. */
    void discard (size_t n) noexcept
    {
        size_t i = 0;
        if (n > 0 && hasCachedValue)
        {
            hasCachedValue = false;
            ++i;
        }

        const auto wholePairs = (n - i) / 2;
        drawAccepted (wholePairs, [] (size_t, const std::uint32_t*) {});
        i += 2 * wholePairs;

        if (i < n)
            generate (1, [] (size_t, double) {});
    }

    double mean = 0.0;
    double deviation = 1.0;

    /** The polar method's acceptance of an attempt's four engine outputs: u and v from two
        outputs each, accepted when 0 < u^2 + v^2 <= 1. The test runs on quotients taken by
        multiplying with the reciprocal, within a few units in the last place of the exact ones;
        only an attempt within 1e-12 of a bound is decided by the exact quotients. */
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

        return pairFrom (d).isAccepted();
    }

private:
    struct Pair
    {
        double u, v, s;

        bool isAccepted() const noexcept { return ! (s > 1.0 || s == 0.0); }
        /** sqrt (-2 ln s / s). */
        double factor() const noexcept { return std::sqrt (-2.0 * std::log (s) / s); }
    };

    /** u, v and s of an attempt, exactly as the polar method defines them. */
    static Pair pairFrom (const std::uint32_t* d) noexcept
    {
        const auto u = 2.0 * uniformFrom ((double) (d[0] - 1), (double) (d[1] - 1)) - 1.0;
        const auto v = 2.0 * uniformFrom ((double) (d[2] - 1), (double) (d[3] - 1)) - 1.0;
        return { u, v, u * u + v * v };
    }

    /** n samples handed to sink (index, value): the cached value first, then u f and v f of each
        accepted pair, the last v f kept when n ends inside a pair. The accepted pairs of a chunk
        are found first and their logarithms and roots taken after, so that those overlap. */
    template <typename Sink>
    void generate (size_t n, Sink&& sink) noexcept
    {
        size_t i = 0;
        if (n > 0 && hasCachedValue)
        {
            hasCachedValue = false;
            sink (i++, cachedValue * deviation + mean);
        }

        constexpr size_t chunkPairs = 64;
        Pair pairs[chunkPairs];

        while (i < n)
        {
            const auto numPairs = std::min (chunkPairs, (n - i + 1) / 2);
            drawAccepted (numPairs, [&pairs] (size_t k, const std::uint32_t* d) { pairs[k] = pairFrom (d); });

            for (size_t p = 0; p < numPairs; ++p)
            {
                const auto& pair = pairs[p];
                const auto f = pair.factor();
                sink (i++, pair.u * f * deviation + mean);

                if (i < n)
                {
                    sink (i++, pair.v * f * deviation + mean);
                }
                else
                {
                    cachedValue = pair.v * f;
                    hasCachedValue = true;
                }
            }
        }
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

    /** The next `count` accepted attempts, in order, handed to accept (index, four engine
        outputs); the engine is left just after the last of them. */
    template <typename Accept>
    void drawAccepted (size_t count, Accept&& accept) noexcept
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
                if (! isAccepted (d))
                    continue;

                accept (found++, d);
                if (found == count)
                {
                    engine.state = d[3];
                    return;
                }
            }
        }
    }

    static constexpr double range = 2147483646.0; // engine max - min + 1

    /** A uniform value in [0, 1) from two engine outputs, 62 bits of the engine's range. */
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
