#!/usr/bin/env bash
# Builds the fuzz targets (clang, libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer) in
# build-fuzz and runs each for a set time. An input that crashes a target, leaks, trips a
# sanitizer or times out is copied to tests/fuzz-cases/<target>/, where the normal build's
# fuzz_replay_<target> test replays it, and the run fails.
#
#   fuzz/run-fuzz.sh                          (each target for FUZZ_SECONDS, default 60)
#   FUZZ_SECONDS=10 FUZZ_TARGETS="cue ini" fuzz/run-fuzz.sh
#
# QUILLOW_FUZZ_BUILD names the build folder (default build-fuzz); its corpus/ keeps what each
# target learned for the next run, logs/ the fuzzer's output, report.txt the figures of the run.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
build=${QUILLOW_FUZZ_BUILD:-$root/build-fuzz}
seconds=${FUZZ_SECONDS:-60}
targets=${FUZZ_TARGETS:-"cue datafile image cddb musicbrainz accuraterip riplog ini playlist"}
jobs=${JOBS:-2}

# Longest input and longest time one input may take, per target. The image target starts the
# image reader for every input; the network targets wait up to their (shortened) time-outs.
max_len() {
    case $1 in
    cddb | musicbrainz) echo 65536 ;;
    image | datafile) echo 32768 ;;
    *) echo 16384 ;;
    esac
}
input_timeout() {
    case $1 in
    image | cddb | musicbrainz) echo 30 ;;
    *) echo 10 ;;
    esac
}

generator=()
command -v ninja >/dev/null 2>&1 && generator=(-G Ninja)
launcher=()
command -v ccache >/dev/null 2>&1 &&
    launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S "$here" -B "$build" "${generator[@]}" "${launcher[@]}" -DCMAKE_BUILD_TYPE=Debug \
        -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
fi
build_targets=()
for t in $targets; do build_targets+=(--target "${t}_fuzz"); done
cmake --build "$build" -j"$jobs" "${build_targets[@]}"

mkdir -p "$build/logs"
report="$build/report.txt"
printf '%-12s %10s %8s %8s  %s\n' target executions cov ft result >"$report"
export LSAN_OPTIONS=suppressions=$root/tests/lsan.supp
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
failed=0
for t in $targets; do
    corpus="$build/corpus/$t"
    artifacts="$build/artifacts/$t"
    log="$build/logs/$t.log"
    rm -rf "$artifacts"
    mkdir -p "$corpus" "$artifacts"
    echo "run-fuzz: $t for ${seconds}s"
    status=0
    (cd "$build" && "$build/bin/${t}_fuzz" -max_total_time="$seconds" \
        -timeout="$(input_timeout "$t")" -rss_limit_mb=2048 -max_len="$(max_len "$t")" \
        -report_slow_units="$(input_timeout "$t")" -print_final_stats=1 \
        -artifact_prefix="$artifacts/" \
        "$corpus" "$here/seeds/$t") >"$log" 2>&1 || status=$?
    executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
    coverage=$(grep -E '^#[0-9]+.*cov: ' "$log" | tail -1 || true)
    cov=$(sed -n 's/.* cov: \([0-9]*\).*/\1/p' <<<"$coverage")
    ft=$(sed -n 's/.* ft: \([0-9]*\).*/\1/p' <<<"$coverage")
    result=ok
    found=("$artifacts"/*)
    if [ $status -ne 0 ] || [ -e "${found[0]}" ]; then
        result="FAILED (exit $status, see $log)"
        failed=1
        if [ -e "${found[0]}" ]; then
            mkdir -p "$root/tests/fuzz-cases/$t"
            cp "${found[@]}" "$root/tests/fuzz-cases/$t/"
            result="FOUND ${#found[@]} case(s), saved in tests/fuzz-cases/$t/ (see $log)"
        fi
    fi
    printf '%-12s %10s %8s %8s  %s\n' "$t" "${executions:-?}" "${cov:-?}" "${ft:-?}" "$result" |
        tee -a "$report"
done
cat "$report"
if [ $failed -ne 0 ]; then
    echo "run-fuzz: findings; fix them, and keep each saved case as a regression test" >&2
    exit 1
fi
echo "run-fuzz: no findings in ${seconds}s per target"
