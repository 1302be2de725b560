#!/usr/bin/env bash
# Builds the CDDB fuzz target (libFuzzer with AddressSanitizer and UndefinedBehaviorSanitizer)
# and runs it for a bounded time on the entry parser, the frame-offset check and whole CDDBP and
# HTTP exchanges against a loopback server replaying the fuzzed bytes. Not part of `make test`.
#
#   tests/fuzz/run-cddb-fuzz.sh [SECONDS]      (default 120)
#
# QUILLOW_FUZZ_BUILD names the build directory (default build-fuzz in the repository).
# Exits non-zero when the fuzzer finds a crash, a leak or undefined behaviour; the input that
# triggered it is left in the build directory.
set -euo pipefail

seconds=${1:-120}
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=${QUILLOW_FUZZ_BUILD:-$root/build-fuzz}

# clang and its libFuzzer runtime are needed here only, so this script installs them itself.
probe=$(mktemp -d)
trap 'rm -rf "$probe"' EXIT
echo 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }' \
    >"$probe/probe.cpp"
if ! command -v clang++ >/dev/null 2>&1 ||
    ! clang++ -fsanitize=fuzzer "$probe/probe.cpp" -o "$probe/probe" >/dev/null 2>&1; then
    echo "run-cddb-fuzz: installing clang and its libFuzzer runtime"
    SUDO=()
    [ "$(id -u)" -eq 0 ] || SUDO=(sudo)
    export DEBIAN_FRONTEND=noninteractive
    "${SUDO[@]}" apt-get update -qq
    "${SUDO[@]}" apt-get install -y -qq --no-install-recommends clang libclang-rt-dev
fi

cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build "$build" --target cddb_fuzz -j"$(nproc)"

corpus="$build/corpus"
mkdir -p "$corpus"
cd "$build"
# Leak checking stays on; a time-out per input catches an exchange that hangs.
"$build/cddb_fuzz" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 \
    -max_len=65536 -print_final_stats=1 "$corpus" "$here/seeds"
echo "run-cddb-fuzz: no findings in ${seconds}s"
