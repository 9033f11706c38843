// Closes the region QuadLaneMathsBegin.h opened. No include guard.
#if defined (__GNUC__) && ! defined (__clang__)
 #pragma GCC diagnostic pop
#endif
