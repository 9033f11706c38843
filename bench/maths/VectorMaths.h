#pragma once

// The candidate vector maths libraries on the functions the engine evaluates per sample: exp2
// (pitch and cutoff ratios), log (the Gaussian noise), tan (the prewarped filter gains) and sin,
// in single and double precision. Each kernel maps n inputs (a multiple of 16) to n outputs.

#include <cstddef>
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

    std::vector<Candidate> highwayCandidates();
    Candidate sleefAvx2Candidate();
    Candidate xsimdSse2Candidate();
    Candidate xsimdAvx2Candidate();
}
