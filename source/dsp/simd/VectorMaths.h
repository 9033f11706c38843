#pragma once

#include <cstddef>

/** Elementary functions over arrays, y[i] = f (x[i]), within one ulp of the exact result (the
    single-precision logarithm and the double-precision tangent within 3.5).

    Evaluated by SLEEF's vector routines, which pick the widest instruction set the processor
    offers once, when the library loads: the build itself needs nothing beyond the baseline.
    Every value goes through the same vector routine, the last few of an array in a padded
    register, so a result depends only on its input: never on n, on its position in the array or
    on how a caller splits a block. (It may differ in the last bit between processors, where the
    library's wider routines fuse multiply-adds.)

    x and y may be the same array (in place); otherwise they must not overlap. Real-time safe:
    no allocation, no lock. */
namespace orbo::dsp::vector_maths
{
    /** y[i] = 2^x[i] */
    void exp2 (const float* x, float* y, size_t n) noexcept;
    void exp2 (const double* x, double* y, size_t n) noexcept;

    /** y[i] = ln x[i]; in single precision within 3.5 units in the last place (about 4e-7 of the
        value), a routine that takes a third of the time of the one-unit one. */
    void log (const float* x, float* y, size_t n) noexcept;
    void log (const double* x, double* y, size_t n) noexcept;

    /** y[i] = tan x[i]; in double precision within 3.5 units in the last place (about 8e-16 of
        the value), a routine that takes half the time of the one-unit one. */
    void tan (const float* x, float* y, size_t n) noexcept;
    void tan (const double* x, double* y, size_t n) noexcept;

    /** y[i] = sin x[i] */
    void sin (const float* x, float* y, size_t n) noexcept;
    void sin (const double* x, double* y, size_t n) noexcept;
}
