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

# The host tool keeps the plug-in's settings in a temporary folder and its news
# check on the loopback, so the demo contacts no server and leaves the user's
# settings alone.
mkdir -p "$repo/out"
"$(host_tool)" --plugin "$HOME/.vst3/Zerfal Spheres.vst3" --list --output "$repo/out/example.wav"
