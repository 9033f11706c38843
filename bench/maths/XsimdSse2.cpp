/*
 * Supplies xsimd's SSE2 kernels in both precisions, named xsimd-sse2.
 */
#include "XsimdKernels.h"

orbo::bench::maths::Candidate orbo::bench::maths::xsimdSse2Candidate()
{
    return xsimdKernels::candidate<xsimd::sse2> ("xsimd-sse2");
}
