# Shared by run.sh and test.sh: install what is missing, then configure and build.

set -euo pipefail

repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${ZERFAL_BUILD_DIR:-$repo/build}"
jobs="$(nproc)"

packages=(
    cmake g++ make pkg-config ccache
    juce-modules-source
    libcurl4-gnutls-dev libfreetype-dev libfontconfig1-dev libx11-dev libxext-dev
    libxrandr-dev libxinerama-dev libxcursor-dev libgl1-mesa-dev libgl1-mesa-dri
    fonts-open-sans
    googletest libgtest-dev libgmock-dev libbenchmark-dev
    xvfb xauth python3
)

install_missing_packages() {
    local missing=()
    for package in "${packages[@]}"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
    done
    [ ${#missing[@]} -eq 0 ] && return 0

    echo "Installing missing packages: ${missing[*]}"
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    $sudo apt-get update -q
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
}

configure() {
    cmake -S "$repo" -B "$build" -DCMAKE_BUILD_TYPE=Release "$@"
}

build_targets() {
    cmake --build "$build" -j "$jobs" --target "$@"
}

vst3_bundle() {
    echo "$build/plugin/ZerfalSpheres_artefacts/Release/VST3/Zerfal Spheres.vst3"
}

host_tool() {
    echo "$build/tools/host/zerfal-host_artefacts/Release/zerfal-host"
}
