#include "dsp/simd/VectorMaths.h"

#include "dsp/simd/AlsoBuiltFor.h"

#include <cstring>
#include <sleef.h>

#if ORBO_MAKES_COPIES
 #include <immintrin.h>
#endif

// SLEEF's routines without an instruction-set suffix are its dispatchers: each picks the best
// implementation for the processor when first called. The 128-bit ones run on any x86-64 (SSE2,
// SSE4.1 or AVX2 at 128 bits) and on any aarch64 (NEON); the 256-bit ones (AVX or AVX2) need a
// processor with AVX and a caller compiled for it, since their registers are passed in ymm. Where
// copies for wider instruction sets are made, each function below has a second body built for AVX
// that calls them. sleef.h declares them only for builds that assume AVX, so they are declared
// here otherwise.
#if ORBO_MAKES_COPIES && ! defined (__AVX__)
 #if defined (__clang__)
  #pragma clang attribute push (__attribute__ ((target ("avx"))), apply_to = function)
 #else
  #pragma GCC push_options
  #pragma GCC target ("avx")
 #endif
extern "C"
{
    __m256 Sleef_exp2f8_u10 (__m256);
    __m256d Sleef_exp2d4_u10 (__m256d);
    __m256 Sleef_logf8_u35 (__m256);
    __m256d Sleef_logd4_u10 (__m256d);
    __m256 Sleef_tanf8_u10 (__m256);
    __m256d Sleef_tand4_u35 (__m256d);
    __m256 Sleef_sinf8_u10 (__m256);
    __m256d Sleef_sind4_u10 (__m256d);
}
 #if defined (__clang__)
  #pragma clang attribute pop
 #else
  #pragma GCC pop_options
 #endif
#endif

namespace orbo::dsp::vector_maths
{
namespace
{
    /** y[i] = function (x[i]) for whole registers, then the tail in one register padded with ones
        (a value every function takes without a fault), so the tail's values are computed exactly
        as they would be in a whole register. Each register is read before it is written, so x == y
        is fine. Always inlined into its caller, which is compiled for the register's instruction
        set, so no register is ever passed between code built for different ones (which GCC warns
        of here). */
#if defined (__GNUC__) && ! defined (__clang__)
 #pragma GCC diagnostic push
 #pragma GCC diagnostic ignored "-Wpsabi"
#endif
    template <typename T, typename Register, typename Result>
    __attribute__ ((always_inline)) inline void map (const T* x, T* y, size_t n, Result (*function) (Register)) noexcept
    {
        constexpr auto lanes = sizeof (Register) / sizeof (T);
        Register r;
        size_t i = 0;
        for (; i + lanes <= n; i += lanes)
        {
            std::memcpy (&r, x + i, sizeof r);
            r = function (r);
            std::memcpy (y + i, &r, sizeof r);
        }

        if (i < n)
        {
            T in[lanes], out[lanes];
            for (size_t k = 0; k < lanes; ++k)
                in[k] = i + k < n ? x[i + k] : T (1);
            std::memcpy (&r, in, sizeof r);
            r = function (r);
            std::memcpy (out, &r, sizeof r);
            for (size_t k = 0; i + k < n; ++k)
                y[i + k] = out[k];
        }
    }
#if defined (__GNUC__) && ! defined (__clang__)
 #pragma GCC diagnostic pop
#endif
}

/** The bodies, one per SLEEF routine and register width; each runs the whole array at one width,
    so a value never depends on where in an array it is. (Not file-local: a body the loader may
    choose is never called by name, which Clang would take for an unused function.) */
namespace bodies
{
#if ORBO_MAKES_COPIES
 #define ORBO_WIDE_BODY(name, T, wideRoutine) \
    ORBO_BUILT_FOR (ORBO_AVX) void name (const T* x, T* y, size_t n) noexcept { map (x, y, n, wideRoutine); }
#else
 #define ORBO_WIDE_BODY(name, T, wideRoutine)
#endif

#define ORBO_VECTOR_FUNCTION(name, T, narrowRoutine, wideRoutine) \
    ORBO_PLAIN_BUILD void name (const T* x, T* y, size_t n) noexcept { map (x, y, n, narrowRoutine); } \
    ORBO_WIDE_BODY (name, T, wideRoutine)

    ORBO_VECTOR_FUNCTION (exp2, float, Sleef_exp2f4_u10, Sleef_exp2f8_u10)
    ORBO_VECTOR_FUNCTION (exp2, double, Sleef_exp2d2_u10, Sleef_exp2d4_u10)
    ORBO_VECTOR_FUNCTION (log, float, Sleef_logf4_u35, Sleef_logf8_u35)
    ORBO_VECTOR_FUNCTION (log, double, Sleef_logd2_u10, Sleef_logd4_u10)
    ORBO_VECTOR_FUNCTION (tan, float, Sleef_tanf4_u10, Sleef_tanf8_u10)
    ORBO_VECTOR_FUNCTION (tan, double, Sleef_tand2_u35, Sleef_tand4_u35)
    ORBO_VECTOR_FUNCTION (sin, float, Sleef_sinf4_u10, Sleef_sinf8_u10)
    ORBO_VECTOR_FUNCTION (sin, double, Sleef_sind2_u10, Sleef_sind4_u10)

#undef ORBO_VECTOR_FUNCTION
#undef ORBO_WIDE_BODY
}

void exp2 (const float* x, float* y, size_t n) noexcept   { bodies::exp2 (x, y, n); }
void exp2 (const double* x, double* y, size_t n) noexcept { bodies::exp2 (x, y, n); }
void log (const float* x, float* y, size_t n) noexcept    { bodies::log (x, y, n); }
void log (const double* x, double* y, size_t n) noexcept  { bodies::log (x, y, n); }
void tan (const float* x, float* y, size_t n) noexcept    { bodies::tan (x, y, n); }
void tan (const double* x, double* y, size_t n) noexcept  { bodies::tan (x, y, n); }
void sin (const float* x, float* y, size_t n) noexcept    { bodies::sin (x, y, n); }
void sin (const double* x, double* y, size_t n) noexcept  { bodies::sin (x, y, n); }
}
