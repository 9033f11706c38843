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

# How long each apt-get waits for apt's locks while another process holds them (unattended upgrades
# on a new machine, an install in another terminal), in seconds.
VINTOR_APT_LOCK_TIMEOUT="${VINTOR_APT_LOCK_TIMEOUT:-1800}"

# apt-get with the given arguments, without questions, waiting for apt's locks. apt-get's own wait
# (-o DPkg::Lock::Timeout) covers dpkg's locks only, not the package lists' lock of apt-get update
# nor the downloads' lock, and says nothing under -qq: so apt-get is run again while it fails on a
# lock, until the time is up. On any failure, returns apt-get's status with its messages printed.
vintor_apt_get() {
    local deadline=$((SECONDS + VINTOR_APT_LOCK_TIMEOUT)) errors status waiting=
    while true; do
        # The output goes on as it comes; the errors are kept to tell a lock from another failure
        # (in English whatever the user's locale, hence LC_ALL=C).
        status=0
        { errors="$(vintor_sudo env DEBIAN_FRONTEND=noninteractive LC_ALL=C apt-get "$@" 2>&1 >&3)" || status=$?; } 3>&1
        if [ $status -eq 0 ] || ! grep -q 'Could not get lock' <<< "$errors"; then
            [ -z "$errors" ] || echo "$errors" >&2
            return $status
        fi
        if [ $SECONDS -ge $deadline ]; then
            echo "$errors" >&2
            echo "apt's lock was still held after $VINTOR_APT_LOCK_TIMEOUT s (VINTOR_APT_LOCK_TIMEOUT): stopping." >&2
            return $status
        fi
        if [ -z "$waiting" ]; then
            echo "$errors" >&2
            echo "Waiting up to $VINTOR_APT_LOCK_TIMEOUT s for apt's lock (VINTOR_APT_LOCK_TIMEOUT)..." >&2
            waiting=1
        fi
        sleep 5
    done
}

# Installs the given packages (all of VINTOR_PACKAGES without arguments) where missing. apt-get
# never removes a package here: should an install need a removal (arm64 and x86-64 versions of a
# library out of step, say), it stops and names them instead. Every step returns on failure itself:
# bash ignores set -e inside a function called from an if, && or ||.
vintor_install_packages() {
    local wanted=("$@") missing=() package removals
    [ ${#wanted[@]} -gt 0 ] || wanted=("${VINTOR_PACKAGES[@]}")
    for package in "${wanted[@]}"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
    done
    if [ ${#missing[@]} -gt 0 ]; then
        echo "Installing: ${missing[*]}"
        # dpkg --add-architecture takes no lock: it only adds a line to dpkg's list of architectures.
        if [[ " ${missing[*]}" == *:arm64* ]] && ! dpkg --print-foreign-architectures | grep -qx arm64; then
            vintor_sudo dpkg --add-architecture arm64 || return
        fi
        vintor_apt_get update -qq || return
        removals="$(vintor_apt_get install -s -y "${missing[@]}" | sed -n 's/^Remv \([^ ]*\).*/\1/p')" || return
        if [ -n "$removals" ]; then
            echo "Installing ${missing[*]} would remove: $removals; not installing. Resolve this by hand." >&2
            return 1
        fi
        vintor_apt_get install -y -qq --no-remove "${missing[@]}" || return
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
                vintor_sudo sed -i "s/^# *$entry\$/$entry/" "$list" || return
            else
                echo "$entry" | vintor_sudo tee -a "$list" > /dev/null || return
            fi
        fi
        vintor_has_locale "$name" || missing+=("$name")
    done
    if [ ${#missing[@]} -gt 0 ]; then
        echo "Generating the locales ${missing[*]/%/.UTF-8}"
        vintor_sudo locale-gen || return
        # locale-gen takes no lock and goes on past a locale it failed to make, and the locales
        # package's own run (an upgrade in another process) may remove the archive under it: so each
        # locale is checked.
        for name in "${missing[@]}"; do
            vintor_has_locale "$name" || { echo "locale-gen did not make the locale $name.UTF-8" >&2; return 1; }
        done
    fi
}

vintor_has_locale() {
    grep -qix "$1.utf-\?8" <<< "$(locale -a 2>/dev/null)"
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
