# Shared by scripts/run and scripts/test: install what the build needs, then configure and build.
set -euo pipefail

VINTOR_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
VINTOR_BUILD_DIR="${VINTOR_BUILD_DIR:-$VINTOR_ROOT/build}"
# ccache hits across checkouts: paths below the checkout are hashed relative to it. The sources
# are compiled with precompiled headers, which ccache caches only when told to trust them.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$VINTOR_ROOT}"
export CCACHE_SLOPPINESS="${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime}"

VINTOR_PACKAGES=(
    cmake ninja-build ccache pkg-config g++ patch
    juce-modules-source libcereal-dev rapidjson-dev
    libpng-dev libjpeg-dev zlib1g-dev
    libasound2-dev libfreetype-dev libfontconfig1-dev libx11-dev libxrandr-dev libxinerama-dev
    libxcursor-dev libxext-dev libjack-jackd2-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    libsleef-dev
    xvfb xauth xdotool locales
)

# The second and third builds of scripts/test: Clang with LLVM's C++ library (the compiler and
# library family of macOS), GoogleTest's sources for it, and a cross build for 64-bit ARM with
# Clang run under qemu-user, against Debian's arm64 libraries (the cross GCC brings the C++
# library, start files and linker that Clang uses for the target; its toolchain file uses it alone).
#
# Debian's libc++ runtimes of different LLVM versions conflict with one another, and a new Debian 12
# machine already has LLVM 14's. So the Clang build takes libc++ of the LLVM version whose runtime
# is installed (Clang 16 finds it through /usr/include/c++/v1), and 16's where none is: nothing is
# removed either way.
vintor_libcxx_version() {
    local installed
    installed="$(dpkg-query -W -f='${Package} ${Status}\n' 'libc++1-*' 2>/dev/null |
        sed -n 's/^libc++1-\([0-9][0-9]*\) .*install ok installed$/\1/p' | sort -n | tail -n 1)"
    echo "${installed:-16}"
}
VINTOR_LIBCXX_VERSION="${VINTOR_LIBCXX_VERSION:-$(vintor_libcxx_version)}"
VINTOR_CLANG_PACKAGES=(clang-16 "libc++-$VINTOR_LIBCXX_VERSION-dev" "libc++abi-$VINTOR_LIBCXX_VERSION-dev" googletest)
VINTOR_LIBCXX_OPTIONS=(
    -DCMAKE_CXX_FLAGS=-stdlib=libc++ -DCMAKE_EXE_LINKER_FLAGS=-stdlib=libc++
    -DCMAKE_SHARED_LINKER_FLAGS=-stdlib=libc++ -DCMAKE_MODULE_LINKER_FLAGS=-stdlib=libc++
)
VINTOR_AARCH64_PACKAGES=(
    clang-16 g++-aarch64-linux-gnu qemu-user-static binfmt-support pkgconf:arm64
    libfreetype-dev:arm64 libfontconfig1-dev:arm64 libx11-dev:arm64 libxrandr-dev:arm64 libxinerama-dev:arm64
    libxcursor-dev:arm64 libxext-dev:arm64 libasound2-dev:arm64 libjack-jackd2-dev:arm64
    libpng-dev:arm64 libjpeg-dev:arm64 zlib1g-dev:arm64 libsleef-dev:arm64
    libgtest-dev:arm64 libgmock-dev:arm64 libbenchmark-dev:arm64
)

# Hosts run in the user's locale; the tests read and write numbers under these decimal-comma ones.
VINTOR_TEST_LOCALES=(de_DE fr_FR)

vintor_sudo() {
    if [ "$(id -u)" -ne 0 ]; then sudo "$@"; else "$@"; fi
}

# Installs the given packages (all of VINTOR_PACKAGES without arguments) where missing. apt-get
# never removes a package here: should an install need a removal (arm64 and x86-64 versions of a
# library out of step, say), it stops and names them instead.
vintor_install_packages() {
    local wanted=("$@") missing=()
    [ ${#wanted[@]} -gt 0 ] || wanted=("${VINTOR_PACKAGES[@]}")
    for package in "${wanted[@]}"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
    done
    if [ ${#missing[@]} -gt 0 ]; then
        echo "Installing: ${missing[*]}"
        if [[ " ${missing[*]}" == *:arm64* ]] && ! dpkg --print-foreign-architectures | grep -qx arm64; then
            vintor_sudo dpkg --add-architecture arm64
        fi
        vintor_sudo apt-get update -qq
        local removals
        removals="$(vintor_sudo apt-get install -s -y "${missing[@]}" | sed -n 's/^Remv \([^ ]*\).*/\1/p')"
        if [ -n "$removals" ]; then
            echo "Installing ${missing[*]} would remove: $removals; not installing. Resolve this by hand." >&2
            return 1
        fi
        DEBIAN_FRONTEND=noninteractive vintor_sudo apt-get install -y -qq --no-remove "${missing[@]}"
    fi
    # After every install: an upgrade of the locales package may have rebuilt the locale archive.
    vintor_make_locales
}

# Lets the kernel start aarch64 programs through qemu-user: the test programs start themselves
# again, which only works when the kernel knows how to run them.
vintor_enable_qemu_binfmt() {
    local misc=/proc/sys/fs/binfmt_misc
    [ -e "$misc/register" ] || vintor_sudo mount -t binfmt_misc binfmt_misc "$misc"
    if ! grep -qx enabled "$misc/qemu-aarch64" 2>/dev/null; then
        vintor_sudo update-binfmts --enable qemu-aarch64
    fi
    grep -qx enabled "$misc/qemu-aarch64" || { echo "qemu-aarch64 is not registered with binfmt_misc" >&2; return 1; }
    export QEMU_LD_PREFIX=/usr/aarch64-linux-gnu
}

# The decimal-comma locales are made the distribution's way: listed in /etc/locale.gen and built by
# locale-gen. The locales package rebuilds its archive from that list whenever it is upgraded (as
# installing the arm64 libraries does, which must match the machine's libc6), so a locale made any
# other way would vanish then.
vintor_make_locales() {
    local list=/etc/locale.gen name entry missing=()
    for name in "${VINTOR_TEST_LOCALES[@]}"; do
        entry="$name.UTF-8 UTF-8"
        if ! grep -qx "$entry" "$list" 2>/dev/null; then
            echo "Adding the locale $name.UTF-8 to $list"
            if grep -qx "# *$entry" "$list" 2>/dev/null; then
                vintor_sudo sed -i "s/^# *$entry\$/$entry/" "$list"
            else
                echo "$entry" | vintor_sudo tee -a "$list" > /dev/null
            fi
        fi
        locale -a 2>/dev/null | grep -qix "$name.utf-\?8" || missing+=("$name.UTF-8")
    done
    if [ ${#missing[@]} -gt 0 ]; then
        echo "Generating the locales ${missing[*]}"
        vintor_sudo locale-gen
    fi
}

# Configures, then builds the given targets and what they need, or everything without targets.
vintor_build() {
    vintor_build_in "$VINTOR_BUILD_DIR" -- "$@"
}

# vintor_build_in FOLDER [CMAKE OPTION...] -- [TARGET...]: the same in another build folder,
# configured with the given options (another compiler's, for instance).
vintor_build_in() {
    local folder="$1" options=() targets=()
    shift
    while [ $# -gt 0 ] && [ "$1" != "--" ]; do
        options+=("$1")
        shift
    done
    [ $# -gt 0 ] && shift
    for target in "$@"; do
        targets+=(--target "$target")
    done
    cmake -S "$VINTOR_ROOT" -B "$folder" -G Ninja -DCMAKE_BUILD_TYPE=Release "${options[@]}"
    cmake --build "$folder" --parallel "${VINTOR_JOBS:-$(nproc)}" "${targets[@]}"
}
