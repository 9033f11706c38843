#pragma once

#include "dsp/simd/AlsoBuiltFor.h"

#include <cstddef>

namespace orbo::dsp
{

/** Plain saturation curves from float to float, so that a module can hold one as a function
    pointer. */
namespace waveshapers
{
    /** An asymmetric soft clipper, y (x) = 3.3 (1 / (a e^(-2x/3.3) + b) - 1 / (b e^(2x/3.3) + a))
        with a = 0.9098919046698042, b = 1.0901080953301958: slope 1 at 0, towards +3.027 above
        and -3.627 below. Read from a table over -32..32 (clamped), linear interpolation. */
    float asymmetricSaturation (float x) noexcept;

    /** asymmetricSaturation() on every sample of a block, without a call per sample. */
    ORBO_DECLARED_ALSO_BUILT_FOR (ORBO_AVX2)
    void applyAsymmetricSaturation (float* samples, size_t numSamples) noexcept;

    /** The [7/6] Pade approximation of tanh, x (x^6 + 378 x^4 + 17325 x^2 + 135135)
        / (28 x^6 + 3150 x^4 + 62370 x^2 + 135135), in single precision. */
    inline float fastTanh (float x) noexcept
    {
        const auto x2 = x * x, x4 = x2 * x2, x6 = x4 * x2;
        return x * (x6 + 378.0f * x4 + 17325.0f * x2 + 135135.0f) / (28.0f * x6 + 3150.0f * x4 + 62370.0f * x2 + 135135.0f);
    }
} // namespace waveshapers

} // namespace orbo::dsp
