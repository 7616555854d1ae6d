#!/usr/bin/env bash
# Installs what is missing, builds everything and runs all tests, the editor and
# clipboard tests on a private Xvfb display. Its arguments go to ctest
# (./scripts/test.sh -R NAME runs the matching tests).
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

install_missing_packages
configure -DZERFAL_BUILD_TESTS=ON
cmake --build "$build" -j "$jobs"

scratch="$(mktemp -d)"
xvfb_pid=""
cleanup() {
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$scratch"
}
trap cleanup EXIT

# A display of our own, whatever the caller has.
start_private_x_server "$scratch"

# Nothing a test does may land in the user's own folders.
export XDG_DATA_HOME="$scratch/data" XDG_CONFIG_HOME="$scratch/config" XDG_RUNTIME_DIR="$scratch/runtime"
mkdir -p "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"

ctest --test-dir "$build" -j "$jobs" --output-on-failure "$@"
