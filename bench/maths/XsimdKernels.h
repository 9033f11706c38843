/*
 * Builds benchmark candidates from xsimd's exp2, log, tan and sin for one architecture: candidate
 * fills both kernel tables through fillKernels, and each kernel walks its buffers through apply,
 * one batch per step.
 */
#pragma once

// xsimd kernels for one architecture; included by one source file per architecture, each built
// with that architecture's compiler flags, as xsimd requires.

#include "VectorMaths.h"

#include <xsimd/xsimd.hpp>

namespace orbo::bench::maths::xsimdKernels
{
    template <typename Arch, typename T, typename Op>
    void apply (const T* in, T* out, size_t n, Op op)
    {
        using Batch = xsimd::batch<T, Arch>;
        // Steps by whole batches with no tail, so n must be a multiple of Batch::size, such as 4
        // floats or 2 doubles at SSE2.
        for (size_t i = 0; i < n; i += Batch::size)
            op (Batch::load_unaligned (in + i)).store_unaligned (out + i);
    }

    template <typename Arch, typename T>
    void fillKernels (Kernel<T> (&kernels)[4])
    {
        // Captureless lambdas convert to plain function pointers; slots follow Function's order.
        kernels[0] = [] (const T* in, T* out, size_t n) { apply<Arch> (in, out, n, [] (auto x) { return xsimd::exp2 (x); }); };
        kernels[1] = [] (const T* in, T* out, size_t n) { apply<Arch> (in, out, n, [] (auto x) { return xsimd::log (x); }); };
        kernels[2] = [] (const T* in, T* out, size_t n) { apply<Arch> (in, out, n, [] (auto x) { return xsimd::tan (x); }); };
        kernels[3] = [] (const T* in, T* out, size_t n) { apply<Arch> (in, out, n, [] (auto x) { return xsimd::sin (x); }); };
    }

    template <typename Arch>
    Candidate candidate (const char* name)
    {
        Candidate c;
        c.name = name;
        fillKernels<Arch, float> (c.floats);
        fillKernels<Arch, double> (c.doubles);
        return c;
    }
}
