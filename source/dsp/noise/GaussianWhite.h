#pragma once

#include "dsp/simd/AlsoBuiltFor.h"
#include "dsp/simd/VectorMaths.h"
#include "dsp/noise/INoiseGenerator.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace orbo::dsp::noise
{

/** Normally distributed white noise by the polar method over a minimal-standard engine.
    Each attempt draws u and v uniformly in -1..1 until 0 < s = u^2 + v^2 <= 1; with
    f = sqrt (-2 ln s / s) it returns u f and keeps v f for the next call. Written by hand so
    that the pair comes out in the same order on every standard library.

    One kernel serves every call: nextSample() is a block of one, fill() a block of n, and
    discard() the same block without the roots and logarithms of the values nobody reads.
    The kernel works on batches of attempts in plain loops that the compiler vectorises.

    The engine's sequence and every acceptance are exact: an attempt is decided from its two high
    engine outputs, by the textbook's arithmetic only in the rare one near the bounds (verdictOf).
    u, v and s are taken by products within a few units in the last place of the textbook's
    quotients, the factor f and the values in single precision (within about 3e-7 of the
    double-precision values), ln s as ln s' + (s - s') for the nearest float s' of s, so that s
    near 1 keeps its precision. */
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

        /** x y mod (2^31 - 1) for x and y in 1 .. 2^31 - 2. */
        static std::uint32_t multiply (std::uint32_t x, std::uint32_t y) noexcept
        {
            return (std::uint32_t) residue ((std::uint64_t) x * y);
        }

        /** The residue mod (2^31 - 1) of a product of two of its residues, by folding at bit 31
            twice: the product is below 2^62, so the first fold leaves it below 2^32, and the second
            below 2^31. Neither is ever a multiple of the (prime) modulus, so the second is the
            residue itself. No comparison and no branch, so that loops of it vectorise; in 64-bit
            lanes throughout, so that a vectorised loop never narrows or widens between steps.

            `above` (no bit below bit 31) is or-ed into the result: into the low part of the second
            fold, before its add, which never carries out of the low 31 bits (the first fold is at
            most 2^32 - 2, so its low part is below the modulus when its top bit is set). A vector
            instruction set with three-input logic then masks and sets bits in one step. */
        static std::uint64_t residue (std::uint64_t product, std::uint64_t above = 0) noexcept
        {
            const auto folded = (product & modulus) + (product >> 31);
            return ((folded & modulus) | above) + (folded >> 31);
        }

        static constexpr std::uint64_t modulus = 2147483647u;
        static constexpr std::uint32_t multiplier = 48271u;

        std::uint32_t state = 1u;
    };

    double nextSample() noexcept override
    {
        float sample = 0.0f;
        generate (1, [&sample] (size_t, float x) { sample = x; });
        return sample;
    }

    /** n samples as float, the same as n calls of nextSample(). */
    void fill (float* destination, size_t n) noexcept
    {
        generate (n, [destination] (size_t i, float x) { destination[i] = x; });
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
        drawAccepted<false> (wholePairs, [] (const Attempts&, size_t, size_t) {});
        i += 2 * wholePairs;

        if (i < n)
            generate (1, [] (size_t, float) {});
    }

    double mean = 0.0;
    double deviation = 1.0;

    static constexpr double range = 2147483646.0; // engine max - min + 1

    /** A uniform value in [0, 1) from two engine outputs, 62 bits of the engine's range:
        ((x1 - 1) + (x2 - 1) range) / range^2, a quotient that rounds up to 1 becoming the largest
        double below 1. */
    static double uniformFrom (std::uint64_t d1, std::uint64_t d2) noexcept
    {
        return uniformFromShifted (bitsOfTwoToThe52 | d1, bitsOfTwoToThe52 | d2);
    }

    /** The bit pattern of 2^52: with an engine output d (below 2^31) in its low bits, that of the
        double 2^52 + d. */
    static constexpr std::uint64_t bitsOfTwoToThe52 = 0x4330000000000000u;

    /** uniformFrom() of two engine outputs given as the patterns of 2^52 + d, as the engine's fold
        makes them with bitsOfTwoToThe52 above. */
    static double uniformFromShifted (std::uint64_t shifted1, std::uint64_t shifted2) noexcept
    {
        const auto x1 = lessOne (shifted1), x2 = lessOne (shifted2);
        const auto quotient = (x1 + x2 * range) / (range * range);

        // The numerator is below range^2 and rounding keeps the order, so the quotient is at
        // most 1: the smaller of its bit pattern and that of the largest double below 1, as
        // integers (non-negative doubles order as their patterns do), leaves every quotient below
        // 1 alone and turns 1 itself into that double. (An integer minimum rather than a
        // comparison of doubles, so that the loops of it vectorise into one step.)
        constexpr std::int64_t largestBelowOne = 0x3fefffffffffffff;
        std::int64_t bits;
        std::memcpy (&bits, &quotient, sizeof bits);
        bits = std::min (bits, largestBelowOne);

        double result;
        std::memcpy (&result, &bits, sizeof result);
        return result;
    }

    /** d - 1 as a double for an engine output d (1 .. 2^31 - 2) given as the pattern of 2^52 + d:
        that double less 2^52 + 1. Both steps are exact, so it is the value that a conversion of d - 1
        gives, in one vector step on every instruction set (a conversion of 64-bit lanes takes many
        where there is no instruction for it). */
    static double lessOne (std::uint64_t shifted) noexcept
    {
        double value;
        std::memcpy (&value, &shifted, sizeof value);
        return value - 4503599627370497.0; // 2^52 + 1
    }

    /** The polar method's decision on an attempt, taken from its two high engine outputs alone
        (those of u and v, given as the patterns of 2^52 + d): accepted or not, or uncertain, when
        the exact test must decide. With U = (x1 + x2 r) / r^2 (r the range, x the outputs less 1),
        u r = a + 2 x1 / r for a = 2 x2 - r, so s r^2 = (a + 2 x1 / r)^2 + (b + 2 y1 / r)^2 lies
        within 8 r + 8 (below 2^34) of q = a^2 + b^2, which is taken in double precision within
        2^11 of itself; the textbook's rounding of u, v and s moves s r^2 by less than 2^14. So a q
        further than 2^36 from r^2 (and from 0) decides as s itself does, and only about one
        attempt in 10^8 is left uncertain. Comparisons of the bit patterns, which order
        non-negative doubles as integers, so that the loops of it vectorise. */
    struct Verdict
    {
        std::uint64_t isAccepted, isUncertain;
    };

    static Verdict verdictOf (std::uint64_t shiftedHighU, std::uint64_t shiftedHighV) noexcept
    {
        const auto a = 2.0 * lessOne (shiftedHighU) - range, b = 2.0 * lessOne (shiftedHighV) - range;
        const auto q = bitsOf (a * a + b * b);
        constexpr auto margin = 68719476736.0; // 2^36
        constexpr std::int64_t lowest = 0x4230000000000000; // the pattern of 2^36
        const auto highest = bitsOf (range * range - margin), lowestRejected = bitsOf (range * range + margin);
        const auto accepted = (std::uint64_t) (q >= lowest) & (std::uint64_t) (q <= highest);
        const auto rejected = (std::uint64_t) (q >= lowestRejected);
        return { accepted, 1 - (accepted | rejected) };
    }

    /** The polar method's acceptance of s = u^2 + v^2 (0 .. 2): 1 when 0 < s <= 1, else 0. On the
        bit pattern, which orders non-negative doubles as integers: b - 1 keeps its top bit clear
        unless s is 0, and b - 1 - (the pattern of 1) sets it while s <= 1. Integer steps rather
        than comparisons, so that the loops of it vectorise. */
    static std::uint64_t isAccepted (double s) noexcept
    {
        constexpr std::uint64_t one = 0x3ff0000000000000u;
        std::uint64_t bits;
        std::memcpy (&bits, &s, sizeof bits);
        return (~(bits - 1) & (bits - 1 - one)) >> 63;
    }

private:
    /** The pattern of a non-negative double, as a signed integer so that comparisons of it take
        the instruction sets' signed 64-bit compares. */
    static std::int64_t bitsOf (double x) noexcept
    {
        std::int64_t bits;
        std::memcpy (&bits, &x, sizeof bits);
        return bits;
    }

    /** A batch of attempts in columns, one entry per attempt: u, v, s and whether it is
        accepted (only the last when the values are not wanted); then the pairs of values u f, v f
        of the accepted ones, in order. */
    struct Attempts
    {
        static constexpr size_t capacity = 128;

        /** Attempts are drawn in whole groups, a vector's worth on the widest instruction set, so
            that the loops over them need no remainder. */
        static constexpr size_t group = 8;
        static_assert (capacity % group == 0);

        double u[capacity], v[capacity], s[capacity];
        std::uint64_t isAccepted[capacity];
        float values[2 * capacity];
    };

    /** n samples handed to sink (index, value): the cached value first, then u f and v f of each
        accepted pair, the last v f kept when n ends inside a pair; each times the deviation plus
        the mean, in single precision as the values themselves. */
    template <typename Sink>
    void generate (size_t n, Sink&& sink) noexcept
    {
        const auto scale = (float) deviation, offset = (float) mean;
        size_t i = 0;
        if (n > 0 && hasCachedValue)
        {
            hasCachedValue = false;
            sink (i++, cachedValue * scale + offset);
        }

        drawAccepted<true> ((n - i + 1) / 2, [&] (Attempts& batch, size_t used, size_t count)
        {
            valuesOf (batch, used);
            const auto* values = batch.values;

            // Whole pairs, then a pair whose second value is kept when n ends inside it.
            const auto wholePairs = std::min (count, (n - i) / 2);
            for (size_t q = 0; q < 2 * wholePairs; ++q)
                sink (i + q, values[q] * scale + offset);
            i += 2 * wholePairs;

            if (wholePairs < count)
            {
                sink (i++, values[2 * wholePairs] * scale + offset);
                cachedValue = values[2 * wholePairs + 1];
                hasCachedValue = true;
            }
        });
    }

    /** The next `count` accepted attempts, handed a batch at a time to consume (batch, used,
        accepted): the first `used` attempts of the batch hold `accepted` accepted ones, in order,
        with their values when `withValues`. The engine is left just after the last attempt used. */
    template <bool withValues, typename Consume>
    void drawAccepted (size_t count, Consume&& consume) noexcept
    {
        Attempts batch;

        while (count > 0)
        {
            // About 4 / pi attempts per accepted one, in whole groups.
            const auto attempts = std::min (Attempts::capacity, (count + count / 3 + Attempts::group) & ~(Attempts::group - 1));
            auto accepted = withValues ? drawAttempts (batch, attempts) : testAttempts (batch, attempts);

            auto used = attempts;
            if (accepted > count)
            {
                // The batch reaches beyond the last wanted: stop at it, dropping the few accepted
                // after it from the end, then the rejected ones just before them.
                while (accepted > count)
                    accepted -= (size_t) batch.isAccepted[--used];
                while (batch.isAccepted[used - 1] == 0)
                    --used;
            }

            engine.state = stateAfter (engine.state, used);
            consume (batch, used, accepted);
            count -= accepted;
        }
    }

    /** Each of the next `attempts` attempts' u, v and s, exactly as the polar method defines
        them, and its acceptance; returns the number accepted. Every attempt takes four engine
        outputs, accepted or not, so a batch is known in advance: each output is the state before
        the batch times a power of the multiplier, all of them independent. The engine itself is
        not moved. Built for wider vectors too, chosen once at run time: the same integer and IEEE
        double operations in the same order give the same bits on either. */
    ORBO_DECLARED_ALSO_BUILT_FOR (ORBO_AVX512, ORBO_AVX2)
    size_t drawAttempts (Attempts& batch, size_t attempts) const noexcept;

    /** drawAttempts() keeping only each attempt's acceptance: the same attempts, tested by the
        same computation, with nothing else stored. */
    ORBO_DECLARED_ALSO_BUILT_FOR (ORBO_AVX512, ORBO_AVX2)
    size_t testAttempts (Attempts& batch, size_t attempts) const noexcept;

    /** The pairs of values u f, v f, with f = sqrt (-2 ln s / s), of the accepted ones among the
        first `attempts` attempts of the batch, in order at the front of its values. */
    ORBO_DECLARED_ALSO_BUILT_FOR (ORBO_AVX512, ORBO_AVX2)
    static void valuesOf (Attempts& batch, size_t attempts) noexcept;

    /** The engine state after `attempts` whole attempts (four outputs each) from `state`. */
    static std::uint32_t stateAfter (std::uint32_t state, size_t attempts) noexcept;

    Engine engine;
    float cachedValue = 0.0f;
    bool hasCachedValue = false;
};

} // namespace orbo::dsp::noise
