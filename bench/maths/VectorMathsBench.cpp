// The candidate vector maths libraries (SLEEF, Highway, xsimd) against the C library, on the
// functions the engine evaluates per sample, in single and double precision, at the SSE width and
// at the AVX2 width where the processor has it. Counters: "nsPerValue" (the time per result) and
// "maxUlp" / "maxRelError" (the largest error over the inputs against a long double reference).
// Built as vintor-maths-bench when all three libraries are installed.

#include "maths/VectorMaths.h"

#include <benchmark/benchmark.h>
#include <sleef.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <immintrin.h>
#include <limits>
#include <random>

namespace orbo::bench::maths
{
namespace
{
    constexpr size_t count = 4096;
    const char* const functionNames[] = { "exp2", "log", "tan", "sin" };

    /** Inputs over the range each function sees in the engine. */
    template <typename T>
    const std::vector<T>& inputs (Function function)
    {
        static const auto all = []
        {
            std::array<std::vector<T>, 4> sets;
            std::mt19937 random (1);
            const auto uniform = [&random] (double low, double high) { return std::uniform_real_distribution<double> (low, high) (random); };
            for (size_t i = 0; i < count; ++i)
            {
                sets[0].push_back ((T) uniform (-4.0, 4.0));             // octaves of a pitch or cutoff modulation
                sets[1].push_back ((T) uniform (1.0e-6, 1.0));           // the Gaussian's squared radius
                sets[2].push_back ((T) uniform (1.0e-4, 0.45 * M_PI));   // prewarping angles up to 0.45 fs
                sets[3].push_back ((T) uniform (-M_PI, M_PI));
            }
            return sets;
        }();
        return all[(size_t) function];
    }

    long double reference (Function function, long double x)
    {
        switch (function)
        {
            case Function::exp2: return std::exp2 (x);
            case Function::log:  return std::log (x);
            case Function::tan:  return std::tan (x);
            case Function::sin:  return std::sin (x);
        }
        return 0.0L;
    }

    template <typename T>
    void measure (benchmark::State& state, Kernel<T> kernel, Function function)
    {
        const auto& in = inputs<T> (function);
        std::vector<T> out (count);

        kernel (in.data(), out.data(), count);
        double maxUlp = 0.0, maxRelative = 0.0;
        for (size_t i = 0; i < count; ++i)
        {
            const auto exact = reference (function, (long double) in[i]);
            const auto error = std::abs ((long double) out[i] - exact);
            const auto ulp = (long double) std::nextafter ((T) std::abs (exact), std::numeric_limits<T>::infinity()) - (long double) (T) std::abs (exact);
            maxUlp = std::max (maxUlp, (double) (error / ulp));
            maxRelative = std::max (maxRelative, (double) (error / std::abs (exact)));
        }

        for (auto _ : state)
        {
            kernel (in.data(), out.data(), count);
            benchmark::DoNotOptimize (out.data());
            benchmark::ClobberMemory();
        }

        state.counters["nsPerValue"] = benchmark::Counter ((double) count, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
        state.counters["maxUlp"] = maxUlp;
        state.counters["maxRelError"] = maxRelative;
    }

    // The C library, one value at a time (what the engine calls today).
    template <typename T>
    void libm (Function function, const T* in, T* out, size_t n)
    {
        for (size_t i = 0; i < n; ++i)
            out[i] = function == Function::exp2 ? std::exp2 (in[i])
                   : function == Function::log  ? std::log (in[i])
                   : function == Function::tan  ? std::tan (in[i])
                                                : std::sin (in[i]);
    }

    Candidate libmCandidate()
    {
        Candidate c;
        c.name = "libm-scalar";
        c.floats[0] = [] (const float* in, float* out, size_t n) { libm (Function::exp2, in, out, n); };
        c.floats[1] = [] (const float* in, float* out, size_t n) { libm (Function::log, in, out, n); };
        c.floats[2] = [] (const float* in, float* out, size_t n) { libm (Function::tan, in, out, n); };
        c.floats[3] = [] (const float* in, float* out, size_t n) { libm (Function::sin, in, out, n); };
        c.doubles[0] = [] (const double* in, double* out, size_t n) { libm (Function::exp2, in, out, n); };
        c.doubles[1] = [] (const double* in, double* out, size_t n) { libm (Function::log, in, out, n); };
        c.doubles[2] = [] (const double* in, double* out, size_t n) { libm (Function::tan, in, out, n); };
        c.doubles[3] = [] (const double* in, double* out, size_t n) { libm (Function::sin, in, out, n); };
        return c;
    }

    // SLEEF's 1-ulp functions, explicitly at SSE2 and through its own dispatcher at the SSE width
    // (which picks SSE4 or AVX2 encodings of 4 floats or 2 doubles); the AVX2 width is in a file
    // of its own, built for AVX2.
    Candidate sleefSse2()
    {
        Candidate c;
        c.name = "sleef-sse2";
        ORBO_SLEEF_CANDIDATE (c, __m128, 4, __m128d, 2, sse2);
        return c;
    }

    Candidate sleefDispatched()
    {
        Candidate c;
        c.name = "sleef-dispatch128";
        ORBO_SLEEF_CANDIDATE (c, __m128, 4, __m128d, 2, );
        return c;
    }

    const bool registered = []
    {
        std::vector<Candidate> candidates { libmCandidate(), sleefSse2(), sleefDispatched(), xsimdSse2Candidate() };
        if (__builtin_cpu_supports ("avx2"))
        {
            candidates.push_back (sleefAvx2Candidate());
            candidates.push_back (xsimdAvx2Candidate());
        }
        for (auto& c : highwayCandidates())
            candidates.push_back (c);

        for (const auto& c : candidates)
            for (int f = 0; f < 4; ++f)
            {
                const auto function = (Function) f;
                const auto& name = c.name;
                if (auto* kernel = c.floats[f])
                    benchmark::RegisterBenchmark ((std::string ("maths/") + functionNames[f] + "/float/" + name).c_str(),
                                                  [kernel, function] (benchmark::State& state) { measure<float> (state, kernel, function); });
                if (auto* kernel = c.doubles[f])
                    benchmark::RegisterBenchmark ((std::string ("maths/") + functionNames[f] + "/double/" + name).c_str(),
                                                  [kernel, function] (benchmark::State& state) { measure<double> (state, kernel, function); });
            }
        return true;
    }();
}
} // namespace orbo::bench::maths

BENCHMARK_MAIN();
