/*
 * Checks the vectorised exp2, log, tan and sin, in float and in double, against the same functions
 * taken in long double. It also checks that each gives bit-identical output however a call is
 * split into blocks, or when it is done in place. A table pairs each function's two overloads with
 * its reference and an input range. inputsFor draws the inputs from a fixed seed and apply picks
 * the overload by element type, so both tests see the same values for a given case and precision.
 */
#include "dsp/simd/VectorMaths.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

namespace orbo
{
namespace
{

/** One function of the vector maths in both precisions, its exact counterpart and the range of
    inputs the synthesis gives it. */
struct FunctionCase
{
    const char* name;
    void (*floats) (const float*, float*, size_t) noexcept;
    void (*doubles) (const double*, double*, size_t) noexcept;
    long double (*exact) (long double);
    // Bounds of the uniform inputs: tan stays inside ±1.5, short of its pole near 1.5708, and log
    // stays above zero.
    double low, high;
};

const FunctionCase functionCases[] = {
    { "exp2", dsp::vector_maths::exp2, dsp::vector_maths::exp2, [] (long double x) { return std::exp2 (x); }, -12.0, 12.0 },
    { "log", dsp::vector_maths::log, dsp::vector_maths::log, [] (long double x) { return std::log (x); }, 1.0e-9, 4.0 },
    { "tan", dsp::vector_maths::tan, dsp::vector_maths::tan, [] (long double x) { return std::tan (x); }, -1.5, 1.5 },
    { "sin", dsp::vector_maths::sin, dsp::vector_maths::sin, [] (long double x) { return std::sin (x); }, -4.0, 4.0 },
};

template <typename T>
std::vector<T> inputsFor (const FunctionCase& function, size_t n)
{
    // Fixed seed 7 means every call for a case and precision returns the same values, which the
    // split test needs to compare its runs.
    std::mt19937 random (7);
    std::uniform_real_distribution<double> uniform (function.low, function.high);
    std::vector<T> x (n);
    for (auto& v : x)
        v = (T) uniform (random);
    return x;
}

template <typename T>
void apply (const FunctionCase& function, const T* x, T* y, size_t n)
{
    if constexpr (std::is_same_v<T, float>)
        function.floats (x, y, n);
    else
        function.doubles (x, y, n);
}

template <typename T>
void expectCloseToExact (const FunctionCase& function, double relativeTolerance)
{
    // 4099 is 4096 + 3, so it leaves 3 elements beyond whole groups of 4, 8 or 16.
    const auto x = inputsFor<T> (function, 4099);
    std::vector<T> y (x.size());
    apply (function, x.data(), y.data(), x.size());

    double worst = 0.0;
    for (size_t i = 0; i < x.size(); ++i)
    {
        const auto exact = function.exact ((long double) x[i]);
        // Relative error against the long double value; the largest over all inputs is what the
        // tolerance bounds.
        worst = std::max (worst, (double) (std::abs ((long double) y[i] - exact) / std::abs (exact)));
    }
    EXPECT_LE (worst, relativeTolerance) << function.name << (sizeof (T) == 4 ? " float" : " double");
}

TEST (VectorMaths, AgreesWithTheExactFunctionWithinAboutAnUlp)
{
    for (const auto& function : functionCases)
    {
        // 1e-6 is about 8 float epsilons (1.19e-7), and 1e-15 about 4.5 double epsilons (2.2e-16).
        expectCloseToExact<float> (function, 1.0e-6);
        expectCloseToExact<double> (function, 1.0e-15);
    }
}

/** The same values through blocks of n from a given offset, and in place, must give the bits of
    one call over the whole array. */
template <typename T>
void expectSameBitsWhateverTheSplit (const FunctionCase& function)
{
    // 131 is 128 + 3, so even the single call over the whole array ends in a partial group of 4, 8
    // or 16.
    constexpr size_t total = 131;
    const auto x = inputsFor<T> (function, total);
    std::vector<T> whole (total);
    apply (function, x.data(), whole.data(), total);

    for (const size_t n : { 1, 3, 7, 17, 64 })
        for (const size_t offset : { 0, 1, 2, 5 })
        {
            std::vector<T> split (total), inPlace (x);
            for (size_t start = 0; start < total;)
            {
                // The first block takes offset elements when offset is nonzero, the rest take n,
                // and the last is cut to what remains: n = 17 with offset = 5 gives 5, then seven
                // blocks of 17, then a final 7.
                const auto length = std::min (start == 0 && offset > 0 ? offset : n, total - start);
                apply (function, x.data() + start, split.data() + start, length);
                apply (function, inPlace.data() + start, inPlace.data() + start, length);
                start += length;
            }
            // memcmp asks for identical bits, which is stricter than ==, since == counts -0 and +0
            // as equal.
            EXPECT_EQ (std::memcmp (split.data(), whole.data(), total * sizeof (T)), 0)
                << function.name << (sizeof (T) == 4 ? " float" : " double") << ", blocks of " << n << " after " << offset;
            EXPECT_EQ (std::memcmp (inPlace.data(), whole.data(), total * sizeof (T)), 0)
                << function.name << (sizeof (T) == 4 ? " float" : " double") << " in place, blocks of " << n << " after " << offset;
        }
}

TEST (VectorMaths, GivesTheSameBitsWhateverTheBlockSplit)
{
    for (const auto& function : functionCases)
    {
        expectSameBitsWhateverTheSplit<float> (function);
        expectSameBitsWhateverTheSplit<double> (function);
    }
}

}
}
