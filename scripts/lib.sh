# Shared by scripts/run and scripts/test: install what the build needs, then configure and build.
set -euo pipefail

VINTOR_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
VINTOR_BUILD_DIR="${VINTOR_BUILD_DIR:-$VINTOR_ROOT/build}"
# ccache hits across checkouts: paths below the checkout are hashed relative to it.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$VINTOR_ROOT}"

VINTOR_PACKAGES=(
    cmake ninja-build ccache pkg-config g++
    juce-modules-source libcereal-dev rapidjson-dev
    libpng-dev libjpeg-dev zlib1g-dev
    libasound2-dev libfreetype-dev libfontconfig1-dev libx11-dev libxrandr-dev libxinerama-dev
    libxcursor-dev libxext-dev libjack-jackd2-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    libsleef-dev
    xvfb xauth xdotool locales
)

# Hosts run in the user's locale; the tests read and write numbers under these decimal-comma ones.
VINTOR_TEST_LOCALES=(de_DE fr_FR)

vintor_install_packages() {
    local missing=()
    for package in "${VINTOR_PACKAGES[@]}"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
    done
    if [ ${#missing[@]} -gt 0 ]; then
        echo "Installing: ${missing[*]}"
        local sudo=""
        [ "$(id -u)" -ne 0 ] && sudo="sudo"
        $sudo apt-get update -qq
        DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
    fi
    vintor_make_locales
}

vintor_make_locales() {
    local sudo="" available
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    available="$(locale -a 2>/dev/null || true)"
    for name in "${VINTOR_TEST_LOCALES[@]}"; do
        grep -qix "$name.utf-\?8" <<< "$available" && continue
        echo "Generating the locale $name.UTF-8"
        $sudo localedef -i "$name" -c -f UTF-8 "$name.UTF-8"
    done
}

# Configures, then builds the given targets and what they need, or everything without targets.
vintor_build() {
    local targets=()
    for target in "$@"; do
        targets+=(--target "$target")
    done
    cmake -S "$VINTOR_ROOT" -B "$VINTOR_BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release
    cmake --build "$VINTOR_BUILD_DIR" --parallel "${VINTOR_JOBS:-$(nproc)}" "${targets[@]}"
}
