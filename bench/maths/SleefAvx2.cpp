// Built with -mavx2 (see bench/CMakeLists.txt): called only where the processor has AVX2. SLEEF
// declares its 256-bit functions only when the compiler targets AVX.
#include "maths/VectorMaths.h"

#include <immintrin.h>
#include <sleef.h>

namespace orbo::bench::maths
{
namespace
{
    template <typename F>
    void floats (const float* in, float* out, size_t n, F f)
    {
        for (size_t i = 0; i < n; i += 8)
            _mm256_storeu_ps (out + i, f (_mm256_loadu_ps (in + i)));
    }

    template <typename F>
    void doubles (const double* in, double* out, size_t n, F f)
    {
        for (size_t i = 0; i < n; i += 4)
            _mm256_storeu_pd (out + i, f (_mm256_loadu_pd (in + i)));
    }
}

// SLEEF's functions carry attributes that keep them from being template arguments: each is
// wrapped in a kernel of its own.
#define ORBO_KERNEL(loop, vector, function) \
    [] (const auto* in, auto* out, size_t n) { loop (in, out, n, [] (vector x) { return function (x); }); }

Candidate sleefAvx2Candidate()
{
    Candidate c;
    c.name = "sleef-avx2";
    c.floats[0] = ORBO_KERNEL (floats, __m256, Sleef_exp2f8_u10avx2);
    c.floats[1] = ORBO_KERNEL (floats, __m256, Sleef_logf8_u10avx2);
    c.floats[2] = ORBO_KERNEL (floats, __m256, Sleef_tanf8_u10avx2);
    c.floats[3] = ORBO_KERNEL (floats, __m256, Sleef_sinf8_u10avx2);
    c.doubles[0] = ORBO_KERNEL (doubles, __m256d, Sleef_exp2d4_u10avx2);
    c.doubles[1] = ORBO_KERNEL (doubles, __m256d, Sleef_logd4_u10avx2);
    c.doubles[2] = ORBO_KERNEL (doubles, __m256d, Sleef_tand4_u10avx2);
    c.doubles[3] = ORBO_KERNEL (doubles, __m256d, Sleef_sind4_u10avx2);
    return c;
}
}
