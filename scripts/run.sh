#!/usr/bin/env bash
# Installs what is missing, builds the plug-in and the host tool, installs the
# plug-in into ~/.vst3 and renders the built-in example through it.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

install_missing_packages
configure -DZERFAL_BUILD_TESTS=OFF
build_targets ZerfalSpheres_VST3 zerfal-host

mkdir -p "$HOME/.vst3"
rm -rf "$HOME/.vst3/Zerfal Spheres.vst3"
cp -r "$(vst3_bundle)" "$HOME/.vst3/"
echo "Installed $HOME/.vst3/Zerfal Spheres.vst3"

# The demo keeps its settings in a temporary folder and points the news check at
# the loopback, so it contacts no server and leaves the user's settings alone.
settings="$(mktemp -d)"
trap 'rm -rf "$settings"' EXIT
mkdir -p "$repo/out"

VELTRASOND_SETTINGS_BASE="$settings" ZERFAL_SPHERES_NEWS_URL="http://127.0.0.1:9/" no_proxy="*" NO_PROXY="*" \
    "$(host_tool)" --plugin "$HOME/.vst3/Zerfal Spheres.vst3" --list --output "$repo/out/example.wav"
