# Cross build for 64-bit ARM Linux with Clang, the compiler family of the product's real platform
# (Apple's Clang on ARM). All but the compiler is the GCC toolchain's (aarch64-linux-gnu.cmake):
# Debian's arm64 libraries, the cross GCC's C++ library (libstdc++, so that Debian's arm64
# GoogleTest and Google Benchmark link) and its binutils, the emulator that runs the programs.
#   apt-get install clang-16 g++-aarch64-linux-gnu libsleef-dev:arm64 ...
#   cmake -S . -B build-aarch64-clang -G Ninja -DCMAKE_BUILD_TYPE=Release \
#         -DCMAKE_TOOLCHAIN_FILE=$PWD/cmake/aarch64-linux-gnu-clang.cmake
# Clang precompiles JUCE's headers (VINTOR_PRECOMPILED_HEADERS), which GCC cannot use to advantage:
# a cold build of everything with this file takes well under half the processor time of one with
# the GCC file. scripts/test builds with it.

include("${CMAKE_CURRENT_LIST_DIR}/aarch64-linux-gnu.cmake")

# Clang finds the cross GCC (/usr/lib/gcc-cross/aarch64-linux-gnu) by the target triple: its C++
# headers, its start files and libraries, and its linker (/usr/aarch64-linux-gnu/bin/ld).
set(CMAKE_C_COMPILER clang-16)
set(CMAKE_CXX_COMPILER clang++-16)
set(CMAKE_C_COMPILER_TARGET ${VINTOR_CROSS_TRIPLE})
set(CMAKE_CXX_COMPILER_TARGET ${VINTOR_CROSS_TRIPLE})

# Debian's GCC links --as-needed, Clang does not: without it a binary records every library it was
# given, used or not (ALSA in the plug-ins, libatomic that JUCE adds where its atomics check fails),
# and the plug-in formats would need libraries that a host's machine need not have.
foreach(kind EXE SHARED MODULE)
    set(CMAKE_${kind}_LINKER_FLAGS_INIT -Wl,--as-needed)
endforeach()
