# Cross build for 64-bit ARM Linux on a Debian x86-64 machine, with Debian's cross compiler and its
# arm64 libraries (multiarch, no separate sysroot):
#   dpkg --add-architecture arm64 && apt-get install g++-aarch64-linux-gnu libsleef-dev:arm64 ...
#   cmake -S . -B build-aarch64 -G Ninja -DCMAKE_BUILD_TYPE=Release \
#         -DCMAKE_TOOLCHAIN_FILE=$PWD/cmake/aarch64-linux-gnu.cmake
# Programs and tests run through qemu-user (qemu-user-static): CMake puts it in front of every
# test, of GoogleTest's test discovery and of build steps that run a built program. scripts/test
# cross-builds with Clang (aarch64-linux-gnu-clang.cmake), which takes all but the compiler from here.

set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(VINTOR_CROSS_TRIPLE aarch64-linux-gnu)
set(CMAKE_C_COMPILER ${VINTOR_CROSS_TRIPLE}-gcc)
set(CMAKE_CXX_COMPILER ${VINTOR_CROSS_TRIPLE}-g++)
set(CMAKE_LIBRARY_ARCHITECTURE ${VINTOR_CROSS_TRIPLE})

# Headers and libraries come from Debian's arm64 packages beside the build machine's own (multiarch:
# /usr/lib/aarch64-linux-gnu), so there is no separate root to search; programs (pkg-config,
# juceaide) are the build machine's.
set(PKG_CONFIG_EXECUTABLE ${VINTOR_CROSS_TRIPLE}-pkg-config CACHE FILEPATH "pkg-config for the arm64 libraries")

# JUCE's CMake package is architecture-independent apart from juceaide, the build machine's helper
# that writes generated sources at configure and build time; the one from the x86-64 package serves.
# (Its modules are sources, compiled for the target like ours.)
set(JUCE_DIR /usr/lib/x86_64-linux-gnu/cmake/JUCE-7.0.5 CACHE PATH "JUCE's CMake package (the build machine's)")

# The target's programs run under qemu-user, which finds the arm64 loader and C library under
# QEMU_LD_PREFIX. The variable is set in the environment, not as an option, so that a program that
# starts itself again (the test programs do) passes it on to the emulator that binfmt_misc starts.
find_program(VINTOR_QEMU_AARCH64 NAMES qemu-aarch64-static qemu-aarch64)
if(VINTOR_QEMU_AARCH64)
    set(CMAKE_CROSSCOMPILING_EMULATOR env QEMU_LD_PREFIX=/usr/${VINTOR_CROSS_TRIPLE} "${VINTOR_QEMU_AARCH64}")
endif()
