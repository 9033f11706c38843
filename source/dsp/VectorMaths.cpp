#include "dsp/VectorMaths.h"

#include <algorithm>
#include <sleef.h>

#if defined (__SSE2__)
 #include <emmintrin.h>
#elif defined (__ARM_NEON) || defined (__ARM_NEON__)
 #include <arm_neon.h>
#endif

namespace orbo::dsp::vector_maths
{
namespace
{
    /** One register of T: its lane count, loads and stores. The 128-bit routines without an
        instruction-set suffix are SLEEF's dispatchers (SSE2, SSE4.1 or AVX2 at 128 bits, chosen
        at load); the wider registers would need the build to assume AVX. */
    template <typename T>
    struct Register;

#if defined (__SSE2__)
    template <>
    struct Register<float>
    {
        using Type = __m128;
        static constexpr size_t lanes = 4;
        static Type load (const float* x) noexcept { return _mm_loadu_ps (x); }
        static void store (float* y, Type v) noexcept { _mm_storeu_ps (y, v); }
    };

    template <>
    struct Register<double>
    {
        using Type = __m128d;
        static constexpr size_t lanes = 2;
        static Type load (const double* x) noexcept { return _mm_loadu_pd (x); }
        static void store (double* y, Type v) noexcept { _mm_storeu_pd (y, v); }
    };
#elif defined (__ARM_NEON) || defined (__ARM_NEON__)
    template <>
    struct Register<float>
    {
        using Type = float32x4_t;
        static constexpr size_t lanes = 4;
        static Type load (const float* x) noexcept { return vld1q_f32 (x); }
        static void store (float* y, Type v) noexcept { vst1q_f32 (y, v); }
    };

    template <>
    struct Register<double>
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
        is fine. */
    template <typename T, typename Function>
    void map (const T* x, T* y, size_t n, Function function) noexcept
    {
        using R = Register<T>;
        size_t i = 0;
        for (; i + R::lanes <= n; i += R::lanes)
            R::store (y + i, function (R::load (x + i)));

        if (i < n)
        {
            const auto rest = n - i;
            T in[R::lanes], out[R::lanes];
            std::fill (in, in + R::lanes, T (1));
            std::copy (x + i, x + n, in);
            R::store (out, function (R::load (in)));
            std::copy (out, out + rest, y + i);
        }
    }
}

void exp2 (const float* x, float* y, size_t n) noexcept   { map (x, y, n, Sleef_exp2f4_u10); }
void exp2 (const double* x, double* y, size_t n) noexcept { map (x, y, n, Sleef_exp2d2_u10); }
void log (const float* x, float* y, size_t n) noexcept    { map (x, y, n, Sleef_logf4_u10); }
void log (const double* x, double* y, size_t n) noexcept  { map (x, y, n, Sleef_logd2_u10); }
void tan (const float* x, float* y, size_t n) noexcept    { map (x, y, n, Sleef_tanf4_u10); }
void tan (const double* x, double* y, size_t n) noexcept  { map (x, y, n, Sleef_tand2_u10); }
void sin (const float* x, float* y, size_t n) noexcept    { map (x, y, n, Sleef_sinf4_u10); }
void sin (const double* x, double* y, size_t n) noexcept  { map (x, y, n, Sleef_sind2_u10); }
}
