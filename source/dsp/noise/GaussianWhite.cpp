#include "dsp/noise/GaussianWhite.h"

#include "dsp/simd/AlsoBuiltFor.h"

#include <juce_core/juce_core.h>

namespace orbo::dsp::noise
{
namespace
{
    constexpr size_t capacity = 128, group = 8;

    /** 48271^(4 a + j + 1) in row j, column a: how far output j of attempt a lies from the state
        before the batch. In 64-bit lanes, as the products and folds that use them. */
    constexpr std::array<std::array<std::uint64_t, capacity>, 4> drawPowers()
    {
        std::array<std::array<std::uint64_t, capacity>, 4> powers {};
        std::uint64_t power = 1u;
        for (size_t a = 0; a < capacity; ++a)
            for (size_t j = 0; j < 4; ++j)
                powers[j][a] = power = power * GaussianWhite::Engine::multiplier % GaussianWhite::Engine::modulus;
        return powers;
    }

    constexpr auto powers = drawPowers();

    struct Attempt
    {
        double u, v, s;
        std::uint64_t isAccepted, isUncertain;
    };

    /** The polar method's attempt a of a batch that starts from the engine state `start`: its four
        engine outputs (each as the pattern of 2^52 + d, ready to read as a double), u and v from
        them, s and its acceptance. Quick, it is decided from the high outputs alone (uncertain
        near the bounds) and u and v are taken by products, within a few units in the last place
        of the textbook's quotients; exact, it follows the textbook's arithmetic step by step. The
        one computation of an attempt, whether its values are kept or only its acceptance. */
    template <bool exact>
    forcedinline Attempt attemptAt (std::uint64_t start, size_t a) noexcept
    {
        using Engine = GaussianWhite::Engine;
        constexpr auto above = GaussianWhite::bitsOfTwoToThe52;
        const auto d0 = Engine::residue (start * powers[0][a], above), d1 = Engine::residue (start * powers[1][a], above);
        const auto d2 = Engine::residue (start * powers[2][a], above), d3 = Engine::residue (start * powers[3][a], above);

        if constexpr (exact)
        {
            const auto u = 2.0 * GaussianWhite::uniformFromShifted (d0, d1) - 1.0;
            const auto v = 2.0 * GaussianWhite::uniformFromShifted (d2, d3) - 1.0;
            const auto s = u * u + v * v;
            return { u, v, s, GaussianWhite::isAccepted (s), 0 };
        }
        else
        {
            // u = 2 (x1 + x2 r) / r^2 - 1 = (2 x2 - r) / r + 2 x1 / r^2.
            constexpr auto range = GaussianWhite::range;
            constexpr auto perHigh = 1.0 / range, perLow = 2.0 / (range * range);
            const auto u = (2.0 * GaussianWhite::lessOne (d1) - range) * perHigh + GaussianWhite::lessOne (d0) * perLow;
            const auto v = (2.0 * GaussianWhite::lessOne (d3) - range) * perHigh + GaussianWhite::lessOne (d2) * perLow;
            const auto verdict = GaussianWhite::verdictOf (d1, d3);
            return { u, v, u * u + v * v, verdict.isAccepted, verdict.isUncertain };
        }
    }

    struct Counts
    {
        size_t accepted, uncertain;
    };

    /** record (a, attempt) for each attempt a of a batch that starts from the engine state `start`,
        in whole groups so that the vector loop needs no remainder; returns how many were accepted
        and how many left uncertain. The one loop of a batch, whether its values are kept or only
        its acceptance. */
    template <bool exact, typename Record>
    forcedinline Counts forEachAttempt (std::uint64_t start, size_t attempts, Record&& record) noexcept
    {
        jassert (attempts % group == 0);
        attempts &= ~(group - 1);

        std::uint64_t accepted = 0, uncertain = 0;
        for (size_t a = 0; a < attempts; ++a)
        {
            const auto attempt = attemptAt<exact> (start, a);
            record (a, attempt);
            accepted += attempt.isAccepted;
            uncertain += attempt.isUncertain;
        }
        return { (size_t) accepted, (size_t) uncertain };
    }

    /** The batch's attempts decided quickly, or, in the rare batch where one was left uncertain,
        all of them again by the textbook's arithmetic; returns the number accepted. */
    template <typename Record>
    forcedinline size_t decideAttempts (std::uint64_t start, size_t attempts, Record&& record) noexcept
    {
        const auto quick = forEachAttempt<false> (start, attempts, record);
        if (quick.uncertain == 0)
            return quick.accepted;

        return forEachAttempt<true> (start, attempts, record).accepted;
    }

    // What a batch keeps of each attempt. Named objects rather than lambdas, so that the call can
    // be forced inline (a copy built for a wider instruction set then passes no vector in a call).
    template <typename Batch>
    struct KeepWholeAttempt
    {
        Batch& batch;

        [[gnu::always_inline]] void operator() (size_t a, const Attempt& attempt) const noexcept
        {
            batch.u[a] = attempt.u;
            batch.v[a] = attempt.v;
            batch.s[a] = attempt.s;
            batch.isAccepted[a] = attempt.isAccepted;
        }
    };

    template <typename Batch>
    struct KeepAcceptance
    {
        Batch& batch;

        [[gnu::always_inline]] void operator() (size_t a, const Attempt& attempt) const noexcept
        {
            batch.isAccepted[a] = attempt.isAccepted;
        }
    };
}

std::uint32_t GaussianWhite::stateAfter (std::uint32_t state, size_t attempts) noexcept
{
    static_assert (Attempts::capacity == capacity && Attempts::group == group);
    jassert (attempts > 0 && attempts <= capacity);
    return Engine::multiply (state, (std::uint32_t) powers[3][attempts - 1]);
}

ORBO_ALSO_BUILT_FOR (ORBO_AVX512, ORBO_AVX2)
size_t GaussianWhite::drawAttempts (Attempts& batch, size_t attempts) const noexcept
{
    return decideAttempts (engine.state, attempts, KeepWholeAttempt<Attempts> { batch });
}

ORBO_ALSO_BUILT_FOR (ORBO_AVX512, ORBO_AVX2)
size_t GaussianWhite::testAttempts (Attempts& batch, size_t attempts) const noexcept
{
    return decideAttempts (engine.state, attempts, KeepAcceptance<Attempts> { batch });
}

ORBO_ALSO_BUILT_FOR (ORBO_AVX512, ORBO_AVX2)
void GaussianWhite::valuesOf (Attempts& batch, size_t attempts) noexcept
{
    // ln s = ln s' + ln (s / s') for the nearest float s' of s: s / s' lies within 2^-24 of 1, so
    // the second term is (s - s') / s' within about 1e-15 of itself, and it keeps what the
    // rounding took from an s near 1 (where ln s' alone would lose most of its digits). Taken as
    // s - s', it is off by (s - s') (1 - s') / s', below 2^-24 (1 - s'), and |ln s| > 1 - s: within
    // 2^-24 of ln s relative, and without a division.
    // (rounded is cleared first: GCC cannot tell that the loop fills what the logarithm reads.)
    float rounded[capacity] {}, logarithms[capacity], corrections[capacity];
    for (size_t a = 0; a < attempts; ++a)
    {
        // A rejected attempt's s (0, or above 1) becomes 1, its values never read. Chosen on the
        // bit patterns, so that the loop vectorises.
        constexpr std::uint64_t one = 0x3ff0000000000000u;
        const auto keep = 0 - batch.isAccepted[a];
        std::uint64_t bits;
        std::memcpy (&bits, &batch.s[a], sizeof bits);
        bits = (bits & keep) | (one & ~keep);
        double s;
        std::memcpy (&s, &bits, sizeof s);
        rounded[a] = (float) s;
        corrections[a] = (float) (s - (double) rounded[a]);
    }

    vector_maths::log (rounded, logarithms, attempts);

    // Every attempt's pair (those of rejected ones finite and never read), then the accepted
    // ones moved to the front of the batch's values without a branch: a rejected pair is written
    // where the next accepted one goes. Out of place, so that no load waits on the stores before it.
    float pairs[2 * capacity];
    for (size_t a = 0; a < attempts; ++a)
    {
        const auto f = std::sqrt (-2.0f * (logarithms[a] + corrections[a]) / rounded[a]);
        pairs[2 * a] = (float) (batch.u[a] * (double) f);
        pairs[2 * a + 1] = (float) (batch.v[a] * (double) f);
    }

    size_t k = 0;
    for (size_t a = 0; a < attempts; ++a)
    {
        std::memcpy (batch.values + 2 * k, pairs + 2 * a, 2 * sizeof (float));
        k += (size_t) batch.isAccepted[a];
    }
}

} // namespace orbo::dsp::noise
