#pragma once

#include <juce_core/juce_core.h>

/** ORBO_ALSO_BUILT_FOR ("avx2") before a function definition compiles it once more for each named
    instruction set besides the plain build; the copy that the processor running it supports is
    chosen once, at load time. Every copy performs the same IEEE operations in the same order (the
    build contracts nothing into fused multiply-adds), so all of them give the same bits; the
    wider copies only issue fewer instructions.

    Copies are made only where the compiler and the loader support them (GCC, x86-64 Linux) and
    only in optimised builds: there every lane helper such a function calls is forced inline, so
    no vector is passed in a call between code built for different instruction sets (where the
    two would disagree on how it is passed). Elsewhere the plain build serves alone.

    Sanitizer builds make no copies: the loader runs a copy's resolver before the sanitizer's
    runtime exists, and the instrumented resolver crashes the program before main. */
#if defined (__GNUC__) && ! defined (__clang__) && defined (__x86_64__) && defined (__linux__) && defined (__OPTIMIZE__) \
    && ! JUCE_DEBUG && ! defined (__SANITIZE_THREAD__) && ! defined (__SANITIZE_ADDRESS__)
 #define ORBO_ALSO_BUILT_FOR(...) __attribute__ ((target_clones (__VA_ARGS__, "default")))
#else
 #define ORBO_ALSO_BUILT_FOR(...)
#endif
