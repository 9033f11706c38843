// Built with -mavx2 (see bench/CMakeLists.txt): called only where the processor has AVX2.
#include "XsimdKernels.h"

orbo::bench::maths::Candidate orbo::bench::maths::xsimdAvx2Candidate()
{
    return xsimdKernels::candidate<xsimd::avx2> ("xsimd-avx2");
}
