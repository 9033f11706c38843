#pragma once

#include <juce_core/juce_core.h>

#include <cmath>
#include <cstdint>
#include <cstring>

namespace orbo::dsp
{

/** A held increment's phase steps in closed form. Within a binade [b, 2b) of phases, where the
    doubles are the multiples of the unit u = b 2^-52, a step p + i rounds to p + d for d, the
    increment rounded to a multiple of u, unless i lies halfway between two (then the rounding
    goes to the even multiple, which depends on p). So while k steps stay within the binade, the
    phases are p, p + d, ..., p + k d, exactly those of wrapPhase (p + i) step by step, and only
    one addition waits on the phase before: a run of k steps is p + k d at once. */
class HeldPhaseSteps
{
public:
    /** Takes the binade of phase p for the increment; none (no step is taken at once) for a phase
        below 2^-900 or not a number, or a negative, halfway or too large increment. */
    forcedinline void prepare (double p, double increment) noexcept
    {
        binade = 0.0;
        if (! (p >= 0x1p-900))
            return;

        std::uint64_t bits;
        std::memcpy (&bits, &p, sizeof bits);
        bits &= 0x7ff0000000000000ull;
        double b;
        std::memcpy (&b, &bits, sizeof b);

        const auto rounded = (1.5 * b + increment) - 1.5 * b; // a multiple of u, while below b / 2
        if (! (increment >= 0.0 && rounded < 0.5 * b && std::abs (increment - rounded) != b * 0x1p-53))
            return;

        binade = b;
        d = rounded;
    }

    /** The increment rounded to the binade's unit: the phase k steps on from p is p + k step(). */
    forcedinline double step() const noexcept { return d; }

    /** Moves p on by k steps, given their sum k step(), and returns true while they stay within
        the binade; returns false, changing nothing, for steps that would leave it (a wrap
        included). */
    forcedinline bool advance (double& p, double sum) const noexcept
    {
        const auto end = p + sum;
        if (! (p >= binade && end < 2.0 * binade))
            return false;

        p = end;
        return true;
    }

    /** Moves p on by as many of up to `count` steps as stay within the binade, at once; returns
        how many. */
    forcedinline size_t advanceWithin (double& p, size_t count) const noexcept
    {
        if (! (p >= binade && binade > 0.0))
            return 0;

        // The quotient's guess is off by at most one step either way.
        auto steps = (double) count;
        if (const auto guess = std::floor ((2.0 * binade - p) / d); guess < steps)
            steps = guess;
        while (steps > 0.0 && ! (p + steps * d < 2.0 * binade))
            steps -= 1.0;

        p += steps * d;
        return (size_t) steps;
    }

private:
    double binade = 0.0;
    double d = 0.0;
};

} // namespace orbo::dsp
