// Included (with QuadLaneMathsEnd.h after it) around lane maths that passes or returns DoubleQuads
// by value between forcedinline functions: no vector crosses a call there, so GCC's -Wpsabi
// diagnostic (a 32-byte vector's calling convention depends on AVX) does not apply.
// No include guard: every inclusion opens one region.
#if defined (__GNUC__) && ! defined (__clang__)
 #pragma GCC diagnostic push
 #pragma GCC diagnostic ignored "-Wpsabi"
#endif
