// Built with -mavx2 (see bench/CMakeLists.txt): called only where the processor has AVX2. SLEEF
// declares its 256-bit functions only when the compiler targets AVX.
#include "maths/VectorMaths.h"

#include <immintrin.h>
#include <sleef.h>

namespace orbo::bench::maths
{
Candidate sleefAvx2Candidate()
{
    Candidate c;
    c.name = "sleef-avx2";
    ORBO_SLEEF_CANDIDATE (c, __m256, 8, __m256d, 4, avx2);
    return c;
}
}
