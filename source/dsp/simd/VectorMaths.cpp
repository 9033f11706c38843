#include "dsp/simd/VectorMaths.h"

#include <cstring>
#include <sleef.h>

#if defined (__x86_64__) || defined (__i386__)
 #include <immintrin.h>
#endif

// SLEEF's routines without an instruction-set suffix are its dispatchers: each picks the best
// implementation for the processor when first called. The 128-bit ones run on any x86-64 (SSE2,
// SSE4.1 or AVX2 at 128 bits); the 256-bit ones (AVX or AVX2) need a processor with AVX and a
// caller compiled for it, since their registers are passed in ymm. With GCC on x86-64 both are
// used: the 256-bit ones, from functions compiled for AVX, when the processor has it. sleef.h
// declares them only for builds that assume AVX, so they are declared here.
#if defined (__GNUC__) && ! defined (__clang__) && defined (__x86_64__)
 #define ORBO_VECTOR_MATHS_AVX 1
 #define ORBO_AVX __attribute__ ((target ("avx")))
 #pragma GCC push_options
 #pragma GCC target ("avx")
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
 #pragma GCC pop_options
#else
 #define ORBO_VECTOR_MATHS_AVX 0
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

#if ORBO_VECTOR_MATHS_AVX
    /** Whether the processor (and the system, which must save the wide registers) has AVX;
        settled once, when the library loads. */
    const bool wideRegisters = []
    {
        __builtin_cpu_init();
        return __builtin_cpu_supports ("avx") != 0;
    }();

 #define ORBO_WIDE_VERSION(name, T, wideRoutine) \
    ORBO_AVX void name##Wide (const T* x, T* y, size_t n) noexcept { map (x, y, n, wideRoutine); }
 #define ORBO_VECTOR_CALL(name, x, y, n) (wideRegisters ? name##Wide (x, y, n) : name##Narrow (x, y, n))
#else
 #define ORBO_WIDE_VERSION(name, T, wideRoutine)
 #define ORBO_VECTOR_CALL(name, x, y, n) name##Narrow (x, y, n)
#endif

    // One function per SLEEF routine and register width; each runs the whole array at one width,
    // so a value never depends on where in an array it is.
#define ORBO_VECTOR_FUNCTION(name, T, narrowRoutine, wideRoutine) \
    void name##Narrow (const T* x, T* y, size_t n) noexcept { map (x, y, n, narrowRoutine); } \
    ORBO_WIDE_VERSION (name, T, wideRoutine)

    ORBO_VECTOR_FUNCTION (exp2Floats, float, Sleef_exp2f4_u10, Sleef_exp2f8_u10)
    ORBO_VECTOR_FUNCTION (exp2Doubles, double, Sleef_exp2d2_u10, Sleef_exp2d4_u10)
    ORBO_VECTOR_FUNCTION (logFloats, float, Sleef_logf4_u35, Sleef_logf8_u35)
    ORBO_VECTOR_FUNCTION (logDoubles, double, Sleef_logd2_u10, Sleef_logd4_u10)
    ORBO_VECTOR_FUNCTION (tanFloats, float, Sleef_tanf4_u10, Sleef_tanf8_u10)
    ORBO_VECTOR_FUNCTION (tanDoubles, double, Sleef_tand2_u35, Sleef_tand4_u35)
    ORBO_VECTOR_FUNCTION (sinFloats, float, Sleef_sinf4_u10, Sleef_sinf8_u10)
    ORBO_VECTOR_FUNCTION (sinDoubles, double, Sleef_sind2_u10, Sleef_sind4_u10)

#undef ORBO_VECTOR_FUNCTION
#undef ORBO_WIDE_VERSION
}

void exp2 (const float* x, float* y, size_t n) noexcept   { ORBO_VECTOR_CALL (exp2Floats, x, y, n); }
void exp2 (const double* x, double* y, size_t n) noexcept { ORBO_VECTOR_CALL (exp2Doubles, x, y, n); }
void log (const float* x, float* y, size_t n) noexcept    { ORBO_VECTOR_CALL (logFloats, x, y, n); }
void log (const double* x, double* y, size_t n) noexcept  { ORBO_VECTOR_CALL (logDoubles, x, y, n); }
void tan (const float* x, float* y, size_t n) noexcept    { ORBO_VECTOR_CALL (tanFloats, x, y, n); }
void tan (const double* x, double* y, size_t n) noexcept  { ORBO_VECTOR_CALL (tanDoubles, x, y, n); }
void sin (const float* x, float* y, size_t n) noexcept    { ORBO_VECTOR_CALL (sinFloats, x, y, n); }
void sin (const double* x, double* y, size_t n) noexcept  { ORBO_VECTOR_CALL (sinDoubles, x, y, n); }

#undef ORBO_VECTOR_CALL
}
