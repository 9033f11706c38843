#pragma once

/** ORBO_ALSO_BUILT_FOR ("avx2") before a function definition compiles it once more for each named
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

    Copies are made where the compiler and the loader support them (GCC on x86-64 Linux, through
    the loader's indirect functions) and only in optimised builds without assertions, where every
    helper marked forcedinline is inlined. Elsewhere (Clang, aarch64, Apple's platforms, debug
    builds) the plain build serves alone: on aarch64 that is NEON, which every such processor has.

    Clang 16 gives the chooser of a function's copies a name of its own (`<symbol>.ifunc`), which
    a call from another file, seeing a declaration without the attribute, does not reach; it also
    makes no copies of templates, nor of a function already called in its file. For copies there,
    every declaration of such a function would carry the attribute. A kernel built this way is kept
    to what both compilers copy: a non-template function (a member of a class template is fine)
    with external linkage, whose arguments are pointers and plain values.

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

#if defined (__GNUC__) && ! defined (__clang__) && defined (__x86_64__) && defined (__linux__) && defined (__OPTIMIZE__) \
    && defined (NDEBUG) && ! defined (ORBO_SANITIZED)
 #define ORBO_ALSO_BUILT_FOR(...) __attribute__ ((target_clones (__VA_ARGS__, "default")))
#else
 #define ORBO_ALSO_BUILT_FOR(...)
#endif
