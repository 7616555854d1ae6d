# Shared by run.sh and test.sh: install what is missing, then configure and build.

set -euo pipefail

repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${ZERFAL_BUILD_DIR:-$repo/build}"
# ccache stores paths inside the clone relative to it, so clones in other
# folders (CI's fresh one among them) reuse each other's objects.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$repo}"
# ZERFAL_BUILD_JOBS limits the build and test jobs (default: one per core).
jobs="${ZERFAL_BUILD_JOBS:-$(nproc)}"
if ! [[ "$jobs" =~ ^[1-9][0-9]*$ ]]; then
    echo "ZERFAL_BUILD_JOBS must be a whole number of 1 or more, not \"$jobs\"" >&2
    exit 2
fi

packages=(
    cmake g++ make pkg-config ccache
    juce-modules-source libexpat1-dev
    libcurl4-gnutls-dev libfreetype-dev libfontconfig1-dev libx11-dev libxext-dev
    libxrandr-dev libxinerama-dev libxcursor-dev libxtst-dev libxfixes-dev libgl1-mesa-dev libgl1-mesa-dri
    fonts-open-sans
    googletest libgtest-dev libgmock-dev libbenchmark-dev
    xvfb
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

# Starts Xvfb on a free display of its own, its log in the given folder, and
# exports DISPLAY; sets xvfb_pid. Fails, showing the server's log, when the
# server does not come up within five seconds.
start_private_x_server() {
    local log="$1/xvfb.log"
    local display_number=$((90 + RANDOM % 100))
    while [ -e "/tmp/.X11-unix/X$display_number" ] || [ -e "/tmp/.X$display_number-lock" ]; do
        display_number=$((display_number + 1))
    done

    Xvfb ":$display_number" -screen 0 1920x1080x24 -nolisten tcp >"$log" 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 50); do
        [ -e "/tmp/.X11-unix/X$display_number" ] && break
        kill -0 "$xvfb_pid" 2>/dev/null || break
        sleep 0.1
    done

    if ! kill -0 "$xvfb_pid" 2>/dev/null || [ ! -e "/tmp/.X11-unix/X$display_number" ]; then
        echo "Xvfb did not start on display :$display_number; its log:" >&2
        cat "$log" >&2
        return 1
    fi
    export DISPLAY=":$display_number"
}
