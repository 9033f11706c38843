#pragma once

/** ORBO_ALSO_BUILT_FOR (ORBO_AVX2) before a function definition compiles it once more for each named
    instruction set besides the plain build; the loader picks the copy that the processor running
    it supports, once, when the program or plug-in loads. This is the synthesis' one way of choosing
    an instruction set: a kernel written against the lane types (Lanes.h) is built for x86-64's
    baseline (SSE2) and for the wider sets named here, from the same source. Every copy performs
    the same IEEE operations in the same order (the build contracts nothing into fused
    multiply-adds), so all of them give the same bits; the wider copies only issue fewer
    instructions.

    A function built this way takes and returns no lanes: its arguments are pointers and plain
    values, and every lane helper it calls is forced inline, so no vector is passed in a call
    between code built for different instruction sets (where the two would disagree on how it is
    passed).

    Copies are made where the compiler and the loader support them (GCC and Clang on x86-64 Linux,
    through the loader's indirect functions) and only in optimised builds without assertions, where
    every helper marked forcedinline is inlined. Elsewhere (aarch64, Apple's platforms, debug
    builds) the plain build serves alone: on aarch64 that is NEON, which every such processor has.

    The two compilers disagree on declarations. Clang wants the attribute on every declaration of
    the function, the one in its class or header included: a call that sees a declaration without
    it does not reach the chooser of the copies. GCC wants it on the definition only: a call that
    sees it makes a chooser of its own, which names copies only the defining file can see. So the
    definition carries ORBO_ALSO_BUILT_FOR and every other declaration ORBO_DECLARED_ALSO_BUILT_FOR,
    with the same list (Clang refuses a mismatch). Clang 16 makes no copies of function templates,
    and its copies of a class template's member leave out the inline functions they call (the
    link fails), so such a member says ORBO_ALSO_BUILT_FOR_IN_TEMPLATE, which only GCC copies.

    Where the copies cannot share one source, because a wider one calls routines that exist only
    for its instruction set (a library's 256-bit functions, say), the function is defined twice
    with the same signature: once after ORBO_PLAIN_BUILD, once after ORBO_BUILT_FOR (ORBO_AVX), inside
    #if ORBO_MAKES_COPIES. The loader chooses between them exactly as between the copies above.
    Such a pair is called only in its own file, where both compilers see every body.

    The sets are ORBO_AVX512, ORBO_AVX2 and ORBO_AVX, named widest first. The widest, ORBO_AVX512,
    is x86-64-v4 for GCC (AVX-512 F, VL, BW, DQ and CD). Clang
    16 picks an "arch=" copy by the processor's vendor rather than its features: never on Intel's
    or AMD's processors, and on another vendor's even without AVX-512, where it would crash. So
    for Clang it names the one feature such a copy needs most, AVX-512 VL (which brings F).

    Sanitizer builds make no copies: the loader runs a copy's resolver before the sanitizer's
    runtime exists, and an instrumented resolver can crash the program before main. */

#if defined (__has_feature)
 #if __has_feature (address_sanitizer) || __has_feature (thread_sanitizer)
  #define ORBO_SANITIZED 1
 #endif
#endif
#if defined (__SANITIZE_THREAD__) || defined (__SANITIZE_ADDRESS__)
 #define ORBO_SANITIZED 1
#endif


/*  The names of the sets mean them only inside ORBO_ALSO_BUILT_FOR, ORBO_DECLARED_ALSO_BUILT_FOR
    and ORBO_BUILT_FOR (a set written as a string fails to build there). A list keeps the sets up
    to ORBO_WIDEST_COPY, which the build option VINTOR_WIDEST_COPY sets (3 every set, 2 up to AVX2,
    1 up to AVX, 0 no copy at all), so that one processor can run, and be measured in, each copy
    of a kernel: the one a processor without the wider sets would pick. */
#define ORBO_AVX512 orbo_avx512
#define ORBO_AVX2 orbo_avx2
#define ORBO_AVX orbo_avx

#ifndef ORBO_WIDEST_COPY
 #define ORBO_WIDEST_COPY 3
#endif

#if defined (__clang__)
 #define ORBO_TARGET_orbo_avx512 "avx512vl"
#else
 #define ORBO_TARGET_orbo_avx512 "arch=x86-64-v4"
#endif
#define ORBO_TARGET_orbo_avx2 "avx2"
#define ORBO_TARGET_orbo_avx "avx"

// Each named set as `, "its target"` where this build makes its copy, else as nothing.
#if ORBO_WIDEST_COPY >= 3
 #define ORBO_KEPT_orbo_avx512 , ORBO_TARGET_orbo_avx512
#else
 #define ORBO_KEPT_orbo_avx512
#endif
#if ORBO_WIDEST_COPY >= 2
 #define ORBO_KEPT_orbo_avx2 , ORBO_TARGET_orbo_avx2
#else
 #define ORBO_KEPT_orbo_avx2
#endif
#if ORBO_WIDEST_COPY >= 1
 #define ORBO_KEPT_orbo_avx , ORBO_TARGET_orbo_avx
#else
 #define ORBO_KEPT_orbo_avx
#endif

#define ORBO_PP_CAT(a, b) ORBO_PP_CAT_ (a, b)
#define ORBO_PP_CAT_(a, b) a##b
#define ORBO_PP_FOURTH(a, b, c, d, ...) d
#define ORBO_PP_FIFTH(a, b, c, d, e, ...) e

// A list of up to three sets, the kept ones; and whether any is kept (1) or none (0).
#define ORBO_KEPT(set) ORBO_KEPT_##set
#define ORBO_KEPT_1(a) ORBO_KEPT (a)
#define ORBO_KEPT_2(a, b) ORBO_KEPT (a) ORBO_KEPT (b)
#define ORBO_KEPT_3(a, b, c) ORBO_KEPT (a) ORBO_KEPT (b) ORBO_KEPT (c)
#define ORBO_KEPT_SETS(...) ORBO_PP_FOURTH (__VA_ARGS__, ORBO_KEPT_3, ORBO_KEPT_2, ORBO_KEPT_1, ~) (__VA_ARGS__)
#define ORBO_ANY_KEPT(...) ORBO_PP_FIFTH (__VA_ARGS__, 1, 1, 1, 0, ~)

#if defined (__GNUC__) && defined (__x86_64__) && defined (__linux__) && defined (__OPTIMIZE__) && defined (NDEBUG) \
    && ! defined (ORBO_SANITIZED) && ORBO_WIDEST_COPY > 0
 #define ORBO_MAKES_COPIES 1
 #define ORBO_CLONES_0(...)
 #define ORBO_CLONES_1(...) __attribute__ ((target_clones ("default" __VA_ARGS__)))
 #define ORBO_CLONES(...) ORBO_PP_CAT (ORBO_CLONES_, ORBO_ANY_KEPT (__VA_ARGS__)) (__VA_ARGS__)
 #define ORBO_ALSO_BUILT_FOR(...) ORBO_CLONES (ORBO_KEPT_SETS (__VA_ARGS__))
 #define ORBO_BUILT_FOR(set) __attribute__ ((target (ORBO_PP_CAT (ORBO_TARGET_, set))))
 #define ORBO_PLAIN_BUILD __attribute__ ((target ("default")))
 #if defined (__clang__)
  #define ORBO_DECLARED_ALSO_BUILT_FOR(...) ORBO_ALSO_BUILT_FOR (__VA_ARGS__)
  #define ORBO_ALSO_BUILT_FOR_IN_TEMPLATE(...)
 #else
  #define ORBO_DECLARED_ALSO_BUILT_FOR(...)
  #define ORBO_ALSO_BUILT_FOR_IN_TEMPLATE(...) ORBO_ALSO_BUILT_FOR (__VA_ARGS__)
 #endif
#else
 #define ORBO_MAKES_COPIES 0
 #define ORBO_PLAIN_BUILD
 #define ORBO_ALSO_BUILT_FOR(...)
 #define ORBO_DECLARED_ALSO_BUILT_FOR(...)
 #define ORBO_ALSO_BUILT_FOR_IN_TEMPLATE(...)
#endif
