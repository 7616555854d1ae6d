#!/usr/bin/env bash
# The scripts' promises from the README's troubleshooting: the build jobs
# variable, test.sh's arguments going to ctest, and a failed X server start
# shown with its log. cmake and ctest are stand-ins here; nothing is built.
set -uo pipefail

repo="$1"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
failures=0

fail() {
    echo "FAILED: $*" >&2
    failures=$((failures + 1))
}

# Stand-ins that only say how they were called.
mkdir -p "$scratch/bin" "$scratch/broken-x"
for tool in cmake ctest; do
    printf '#!/bin/sh\necho "%s $*"\n' "$tool" >"$scratch/bin/$tool"
    chmod +x "$scratch/bin/$tool"
done
printf '#!/bin/sh\necho "fake Xvfb: no screens found" >&2\nexit 1\n' >"$scratch/broken-x/Xvfb"
chmod +x "$scratch/broken-x/Xvfb"

output="$(ZERFAL_BUILD_JOBS=3 PATH="$scratch/bin:$PATH" ZERFAL_BUILD_DIR="$scratch/build" \
    "$repo/scripts/test.sh" -R HostToolArguments 2>&1)" || fail "test.sh with stand-ins: $output"
grep -q -- "cmake --build $scratch/build -j 3" <<<"$output" || fail "ZERFAL_BUILD_JOBS=3 does not reach the build: $output"
grep -q -- "ctest --test-dir $scratch/build -j 3 --output-on-failure -R HostToolArguments" <<<"$output" \
    || fail "test.sh does not hand its arguments to ctest: $output"

if output="$(ZERFAL_BUILD_JOBS=many PATH="$scratch/bin:$PATH" "$repo/scripts/test.sh" 2>&1)"; then
    fail "ZERFAL_BUILD_JOBS=many is accepted"
fi
grep -q "ZERFAL_BUILD_JOBS must be a whole number of 1 or more" <<<"$output" || fail "no message for a bad job count: $output"

if output="$(PATH="$scratch/broken-x:$scratch/bin:$PATH" ZERFAL_BUILD_DIR="$scratch/build" "$repo/scripts/test.sh" 2>&1)"; then
    fail "test.sh goes on without its X server"
fi
grep -q "Xvfb did not start" <<<"$output" || fail "no word that Xvfb did not start: $output"
grep -q "fake Xvfb: no screens found" <<<"$output" || fail "the server's log is not shown: $output"
grep -q "^ctest" <<<"$output" && fail "the tests ran without an X server: $output"

[ "$failures" -eq 0 ] && echo "all script checks passed"
exit "$failures"
