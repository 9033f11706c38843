#include "dsp/VectorMaths.h"

#include <algorithm>
#include <sleef.h>

#if defined (__SSE2__)
 #include <immintrin.h>
#elif defined (__ARM_NEON) || defined (__ARM_NEON__)
 #include <arm_neon.h>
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
    __m256 Sleef_logf8_u10 (__m256);
    __m256d Sleef_logd4_u10 (__m256d);
    __m256 Sleef_tanf8_u10 (__m256);
    __m256d Sleef_tand4_u10 (__m256d);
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
    /** A 128-bit register of floats or doubles: its lane count, loads and stores. */
    template <typename T>
    struct Narrow;

#if defined (__SSE2__)
    template <>
    struct Narrow<float>
    {
        using Type = __m128;
        static constexpr size_t lanes = 4;
        static Type load (const float* x) noexcept { return _mm_loadu_ps (x); }
        static void store (float* y, Type v) noexcept { _mm_storeu_ps (y, v); }
    };

    template <>
    struct Narrow<double>
    {
        using Type = __m128d;
        static constexpr size_t lanes = 2;
        static Type load (const double* x) noexcept { return _mm_loadu_pd (x); }
        static void store (double* y, Type v) noexcept { _mm_storeu_pd (y, v); }
    };
#elif defined (__ARM_NEON) || defined (__ARM_NEON__)
    template <>
    struct Narrow<float>
    {
        using Type = float32x4_t;
        static constexpr size_t lanes = 4;
        static Type load (const float* x) noexcept { return vld1q_f32 (x); }
        static void store (float* y, Type v) noexcept { vst1q_f32 (y, v); }
    };

    template <>
    struct Narrow<double>
    {
        using Type = float64x2_t;
        static constexpr size_t lanes = 2;
        static Type load (const double* x) noexcept { return vld1q_f64 (x); }
        static void store (double* y, Type v) noexcept { vst1q_f64 (y, v); }
    };
#else
 #error "The vector maths needs SSE2 or NEON"
#endif

    /** y[i] = function (x[i]) for whole registers, then the tail in one register padded with ones
        (a value every function takes without a fault), so the tail's values are computed exactly
        as they would be in a whole register. Each register is read before it is written, so x == y
        is fine. Always inlined into its caller, which is compiled for the register's instruction
        set, so no register is ever passed between code built for different ones (which GCC warns
        of here). */
#if defined (__GNUC__)
 #pragma GCC diagnostic push
 #pragma GCC diagnostic ignored "-Wpsabi"
#endif
    template <typename Register, typename T, typename Function>
    __attribute__ ((always_inline)) inline void map (const T* x, T* y, size_t n, Function function) noexcept
    {
        constexpr auto lanes = Register::lanes;
        size_t i = 0;
        for (; i + lanes <= n; i += lanes)
            Register::store (y + i, function (Register::load (x + i)));

        if (i < n)
        {
            T in[lanes], out[lanes];
            for (size_t k = 0; k < lanes; ++k)
                in[k] = i + k < n ? x[i + k] : T (1);
            Register::store (out, function (Register::load (in)));
            for (size_t k = 0; i + k < n; ++k)
                y[i + k] = out[k];
        }
    }
#if defined (__GNUC__)
 #pragma GCC diagnostic pop
#endif

#if ORBO_VECTOR_MATHS_AVX
    /** A 256-bit register, for code compiled for AVX. */
    template <typename T>
    struct Wide;

    template <>
    struct Wide<float>
    {
        using Type = __m256;
        static constexpr size_t lanes = 8;
        ORBO_AVX static Type load (const float* x) noexcept { return _mm256_loadu_ps (x); }
        ORBO_AVX static void store (float* y, Type v) noexcept { _mm256_storeu_ps (y, v); }
    };

    template <>
    struct Wide<double>
    {
        using Type = __m256d;
        static constexpr size_t lanes = 4;
        ORBO_AVX static Type load (const double* x) noexcept { return _mm256_loadu_pd (x); }
        ORBO_AVX static void store (double* y, Type v) noexcept { _mm256_storeu_pd (y, v); }
    };

    /** Whether the processor (and the system, which must save the wide registers) has AVX;
        settled once, when the library loads. */
    const bool wideRegisters = []
    {
        __builtin_cpu_init();
        return __builtin_cpu_supports ("avx") != 0;
    }();

    // One function per SLEEF routine and register width; each runs the whole array at one width,
    // so a value never depends on where in an array it is.
 #define ORBO_VECTOR_FUNCTION(name, T, narrowRoutine, wideRoutine) \
    ORBO_AVX void name##Wide (const T* x, T* y, size_t n) noexcept { map<Wide<T>> (x, y, n, wideRoutine); } \
    void name##Narrow (const T* x, T* y, size_t n) noexcept { map<Narrow<T>> (x, y, n, narrowRoutine); }
#else
 #define ORBO_VECTOR_FUNCTION(name, T, narrowRoutine, wideRoutine) \
    void name##Narrow (const T* x, T* y, size_t n) noexcept { map<Narrow<T>> (x, y, n, narrowRoutine); }
#endif

    ORBO_VECTOR_FUNCTION (exp2Floats, float, Sleef_exp2f4_u10, Sleef_exp2f8_u10)
    ORBO_VECTOR_FUNCTION (exp2Doubles, double, Sleef_exp2d2_u10, Sleef_exp2d4_u10)
    ORBO_VECTOR_FUNCTION (logFloats, float, Sleef_logf4_u10, Sleef_logf8_u10)
    ORBO_VECTOR_FUNCTION (logDoubles, double, Sleef_logd2_u10, Sleef_logd4_u10)
    ORBO_VECTOR_FUNCTION (tanFloats, float, Sleef_tanf4_u10, Sleef_tanf8_u10)
    ORBO_VECTOR_FUNCTION (tanDoubles, double, Sleef_tand2_u10, Sleef_tand4_u10)
    ORBO_VECTOR_FUNCTION (sinFloats, float, Sleef_sinf4_u10, Sleef_sinf8_u10)
    ORBO_VECTOR_FUNCTION (sinDoubles, double, Sleef_sind2_u10, Sleef_sind4_u10)
 #undef ORBO_VECTOR_FUNCTION
}

#if ORBO_VECTOR_MATHS_AVX
 #define ORBO_VECTOR_CALL(name, x, y, n) (wideRegisters ? name##Wide (x, y, n) : name##Narrow (x, y, n))
#else
 #define ORBO_VECTOR_CALL(name, x, y, n) name##Narrow (x, y, n)
#endif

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
