#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, ASan and UBSan) and runs each from its
# seeds for a bounded time, several at once.
#
#   scripts/fuzz.sh [seconds per target] [target...]
#
# CI runs each target for a minute; a long campaign gives more, for example
# `scripts/fuzz.sh 3600`. New inputs collect in build-asan/corpus/<target> (the
# committed seeds in tests/fuzz/seeds stay as they are) and carry over to the
# next run; a finding is saved in build-asan/findings/<target> and fails the run:
# turn it into a case of its parser's test table. The build directory is
# build-asan, shared with scripts/sanitize.sh (ZERFAL_FUZZ_BUILD_DIR changes it).
# ZERFAL_FUZZ_PARALLEL sets how many targets run at once (default: a third of the cores).
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

seconds="${1:-60}"
shift || true
# The address build of sanitize.sh: the same instrumentation, so one build serves both.
build="${ZERFAL_FUZZ_BUILD_DIR:-$repo/build-asan}"
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(fuzz_host_state fuzz_preset_file fuzz_shared_settings fuzz_product_settings
    fuzz_clipboard_text fuzz_news_reply fuzz_parameter_texts)
parallel="${ZERFAL_FUZZ_PARALLEL:-$(( (jobs + 2) / 3 ))}"

# The sanitizer and fuzzer runtimes come with clang.
packages+=(clang libclang-rt-14-dev)
install_missing_packages
CC=clang CXX=clang++ cmake -S "$repo" -B "$build" -DCMAKE_BUILD_TYPE=Release \
    -DZERFAL_SANITIZE=address,undefined -DZERFAL_BUILD_FUZZERS=ON >/dev/null
cmake --build "$build" -j "$jobs" --target "${targets[@]}"

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}"
suppressions="$repo/tests/sanitizer"
export LSAN_OPTIONS="suppressions=$suppressions/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:suppressions=$suppressions/ubsan.supp"

run_target() {
    local target="$1"
    local corpus="$build/corpus/$target" findings="$build/findings/$target"
    mkdir -p "$corpus" "$findings"
    "$build/tests/fuzz/$target" "$corpus" "$repo/tests/fuzz/seeds/$target" \
        -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 -max_len=65536 \
        -artifact_prefix="$findings/" -print_final_stats=1 >"$build/$target.log" 2>&1
}

failed=()
running=0
for target in "${targets[@]}"; do
    run_target "$target" &
    running=$((running + 1))
    if [ "$running" -ge "$parallel" ]; then
        wait -n || true
        running=$((running - 1))
    fi
done
wait || true

printf '%-24s %12s %8s %8s %8s  %s\n' target runs seconds cov ft result
for target in "${targets[@]}"; do
    log="$build/$target.log"
    runs=$(grep -o 'stat::number_of_executed_units: [0-9]*' "$log" | awk '{print $2}')
    time=$(grep -o 'Done [0-9]* runs in [0-9]* second' "$log" | awk '{print $5}')
    cov=$(grep -oE 'cov: [0-9]+' "$log" | tail -1 | awk '{print $2}')
    ft=$(grep -oE 'ft: [0-9]+' "$log" | tail -1 | awk '{print $2}')
    if [ -z "$(ls -A "$build/findings/$target")" ] && grep -q 'Done [0-9]* runs' "$log"; then
        result=ok
    else
        result="FINDING (see $log)"
        failed+=("$target")
    fi
    printf '%-24s %12s %8s %8s %8s  %s\n' "$target" "${runs:-?}" "${time:-?}" "${cov:-?}" "${ft:-?}" "$result"
done

if [ ${#failed[@]} -ne 0 ]; then
    echo "Fuzzing found inputs that break: ${failed[*]}"
    for target in "${failed[@]}"; do tail -40 "$build/$target.log"; done
    exit 1
fi
echo "fuzz: ${#targets[@]} passed, 0 failed"
