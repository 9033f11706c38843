#pragma once

#include "dsp/simd/Lanes.h"

namespace orbo::dsp::simd
{

/*  Lanes with a plain value on one side, through the vector extension's own operation of a vector
    and a scalar: the same IEEE operation on each lane as with the value broadcast, but the
    compiler then broadcasts it with one instruction, where the broadcasting constructor of wide
    lanes (256 and 512 bits) is built lane by lane by GCC 12 inside a kernel. These templates match
    a plain T exactly, so overload resolution prefers them to the conversion to Lanes. */

template <typename T, size_t N>
ORBO_LANES_INLINE Lanes<T, N> operator+ (const Lanes<T, N>& a, T b) noexcept { return a.v + b; }
template <typename T, size_t N>
ORBO_LANES_INLINE Lanes<T, N> operator+ (T a, const Lanes<T, N>& b) noexcept { return a + b.v; }
template <typename T, size_t N>
ORBO_LANES_INLINE Lanes<T, N> operator- (const Lanes<T, N>& a, T b) noexcept { return a.v - b; }
template <typename T, size_t N>
ORBO_LANES_INLINE Lanes<T, N> operator- (T a, const Lanes<T, N>& b) noexcept { return a - b.v; }
template <typename T, size_t N>
ORBO_LANES_INLINE Lanes<T, N> operator* (const Lanes<T, N>& a, T b) noexcept { return a.v * b; }
template <typename T, size_t N>
ORBO_LANES_INLINE Lanes<T, N> operator* (T a, const Lanes<T, N>& b) noexcept { return a * b.v; }
template <typename T, size_t N>
ORBO_LANES_INLINE Lanes<T, N> operator/ (const Lanes<T, N>& a, T b) noexcept { return a.v / b; }
template <typename T, size_t N>
ORBO_LANES_INLINE Lanes<T, N> operator/ (T a, const Lanes<T, N>& b) noexcept { return a / b.v; }

/** Integer lanes: every lane's bits exclusive-or b's. */
template <typename T, size_t N, std::enable_if_t<std::is_integral_v<T>, int> = 0>
ORBO_LANES_INLINE Lanes<T, N> operator^ (const Lanes<T, N>& a, T b) noexcept { return a.v ^ b; }

} // namespace orbo::dsp::simd
