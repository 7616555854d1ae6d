#!/usr/bin/env bash
# Builds everything with sanitizers in a build directory of its own and runs
# tests there on a private Xvfb, as test.sh does.
#
#   scripts/sanitize.sh address,undefined [ctest arguments...]   (build-asan)
#   scripts/sanitize.sh thread [ctest arguments...]              (build-tsan)
#
# build-asan also holds the fuzz targets (scripts/fuzz.sh), which need the same
# instrumentation: one build serves both.
#
# Without ctest arguments the address build runs the whole suite and the thread
# build the tests whose threads meet: the hosted editor with audio running,
# the image store's thread, the news thread and the clipboard.
# Any finding stops its test, which then fails.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

sanitizers="${1:?address,undefined or thread}"
shift

case "$sanitizers" in
    address,undefined) directory=build-asan ;;
    thread) directory=build-tsan ;;
    *) echo "sanitizers: address,undefined or thread" >&2; exit 2 ;;
esac

export ZERFAL_BUILD_DIR="${ZERFAL_BUILD_DIR:-$repo/$directory}"
build="$ZERFAL_BUILD_DIR"
# The sanitizer and fuzzer runtimes come with clang.
packages+=(clang libclang-rt-14-dev)
install_missing_packages
fuzzers=OFF
[ "$sanitizers" = address,undefined ] && fuzzers=ON
CC=clang CXX=clang++ cmake -S "$repo" -B "$build" -DCMAKE_BUILD_TYPE=Release -DZERFAL_SANITIZE="$sanitizers" -DZERFAL_BUILD_FUZZERS="$fuzzers" >/dev/null

suppressions="$repo/tests/sanitizer"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:detect_stack_use_after_return=0"
export LSAN_OPTIONS="suppressions=$suppressions/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:suppressions=$suppressions/ubsan.supp"
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$suppressions/tsan.supp:print_suppressions=0"

# The tests in which threads meet: audio beside the hosted editor, the image
# store's thread, the news thread, a news lookup left running past the close,
# the clipboard, parameters set beside the audio thread, host resets and tail
# reads beside it, the sphere colours read beside it, the host state's strings
# met from a host's thread. (The real-time and memory tests replace malloc and
# are not built here.)
thread_tests='^(HostedEditor|HostedPanel|HostedNotificationsTest|SharedData|ImageSettingsAtConstruction|NewsServiceTest|NetworkFailureTest|CloseWithNewsPending|ClipboardTest|StateAcrossThreads)\.|ForTheAudioThread$|BesideTheAudioThread$|^MainPanel\.SphereColoursFollow'

# Instrumented code runs several times slower; a test whose timing that upsets
# gets a second try, while a sanitizer's finding fails both.
retry=(--repeat until-pass:2)

if [ $# -eq 0 ] && [ "$sanitizers" = thread ]; then
    set -- -R "$thread_tests" "${retry[@]}"
fi

# Mesa's driver, which the OpenGL tests load, is unloaded before the leak check
# runs, so its leaks cannot be told from ours by name: those tests run again
# without the leak check, every other one with it.
opengl_tests='AcceleratedDrawing'

if [ $# -eq 0 ] && [ "$sanitizers" = address,undefined ]; then
    "$repo/scripts/test.sh" -E "$opengl_tests" "${retry[@]}"
    ASAN_OPTIONS="$ASAN_OPTIONS:detect_leaks=0" exec "$repo/scripts/test.sh" -R "$opengl_tests" "${retry[@]}"
fi

exec "$repo/scripts/test.sh" "$@"
