#pragma once

// The candidate vector maths libraries on the functions the engine evaluates per sample: exp2
// (pitch and cutoff ratios), log (the Gaussian noise), tan (the prewarped filter gains) and sin,
// in single and double precision. Each kernel maps n inputs (a multiple of 16) to n outputs.

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

namespace orbo::bench::maths
{
    enum class Function { exp2, log, tan, sin };

    template <typename T>
    using Kernel = void (*) (const T* in, T* out, size_t n);

    /** One library's kernels at one instruction set; null where it has none. */
    struct Candidate
    {
        std::string name;
        Kernel<float> floats[4] {};
        Kernel<double> doubles[4] {};
    };

    /** out = f (in) over whole registers (n a multiple of the register's width). */
    template <typename Register, typename T, typename F>
    void overRegisters (const T* in, T* out, size_t n, F f)
    {
        Register r;
        for (size_t i = 0; i < n; i += sizeof (Register) / sizeof (T))
        {
            std::memcpy (&r, in + i, sizeof r);
            r = f (r);
            std::memcpy (out + i, &r, sizeof r);
        }
    }

    std::vector<Candidate> highwayCandidates();
    Candidate sleefAvx2Candidate();
    Candidate xsimdSse2Candidate();
    Candidate xsimdAvx2Candidate();
}

// SLEEF's functions carry attributes that keep them from being template arguments: each is
// wrapped in a kernel of its own.
#define ORBO_SLEEF_KERNEL(Register, function) \
    [] (const auto* in, auto* out, size_t n) { overRegisters<Register> (in, out, n, [] (Register x) { return function (x); }); }

/** Fills candidate c with SLEEF's 1-ulp exp2, log, tan and sin of one width: floatLanes floats in a
    FloatRegister, doubleLanes doubles in a DoubleRegister, from the routines whose names end in
    suffix (empty for SLEEF's own dispatchers). */
#define ORBO_SLEEF_CANDIDATE(c, FloatRegister, floatLanes, DoubleRegister, doubleLanes, suffix) \
    c.floats[0] = ORBO_SLEEF_KERNEL (FloatRegister, Sleef_exp2f##floatLanes##_u10##suffix); \
    c.floats[1] = ORBO_SLEEF_KERNEL (FloatRegister, Sleef_logf##floatLanes##_u10##suffix); \
    c.floats[2] = ORBO_SLEEF_KERNEL (FloatRegister, Sleef_tanf##floatLanes##_u10##suffix); \
    c.floats[3] = ORBO_SLEEF_KERNEL (FloatRegister, Sleef_sinf##floatLanes##_u10##suffix); \
    c.doubles[0] = ORBO_SLEEF_KERNEL (DoubleRegister, Sleef_exp2d##doubleLanes##_u10##suffix); \
    c.doubles[1] = ORBO_SLEEF_KERNEL (DoubleRegister, Sleef_logd##doubleLanes##_u10##suffix); \
    c.doubles[2] = ORBO_SLEEF_KERNEL (DoubleRegister, Sleef_tand##doubleLanes##_u10##suffix); \
    c.doubles[3] = ORBO_SLEEF_KERNEL (DoubleRegister, Sleef_sind##doubleLanes##_u10##suffix)
