#!/usr/bin/env bash
# Encoder benchmark: each of Quillow's encoders on a generated ten-minute stereo signal, driven
# as a rip drives it, next to the library it wraps called directly with the same settings
# (encoder_bench) and next to the plain command-line tool on the same audio as a WAV file:
#   MP3  128 kbit/s CBR stereo   lame -m s -b 128 --cbr
#   Ogg  quality 5 (mode B)      oggenc -q 5
#   WMA  128 kbit/s WMA v2       ffmpeg -c:a wmav2 -b:a 128k
#   WAV  16-bit PCM              ffmpeg -c:a pcm_s16le
#   FLAC level 5, verified       flac -5 -V
# Speeds are in times real time from CPU seconds (user + system), the best of RUNS runs; the
# tools' figures include reading and parsing the WAV file and starting the program.
#
# Usage: bench/encoders.sh [BUILD_DIR] [WORK_DIR]
#   BUILD_DIR  a built tree (default: build); needs bin/encoder_bench and the encoder libraries
#   WORK_DIR   where the signal and the outputs go (default: a temporary directory, removed
#              afterwards); about 250 MB
# Environment: SECONDS_OF_AUDIO (default 600), RUNS (default 3).
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/.." && pwd)"
build="$(cd "${1:-$root/build}" && pwd)"
bench="$build/bin/encoder_bench"
[ -x "$bench" ] || { echo "encoders.sh: $bench is missing; build the tree first" >&2; exit 1; }
for tool in lame oggenc ffmpeg flac /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "encoders.sh: $tool is missing (scripts/install-deps.sh)" >&2; exit 1; }
done
seconds="${SECONDS_OF_AUDIO:-600}"
runs="${RUNS:-3}"

if [ -n "${2:-}" ]; then
  work="$(mkdir -p "$2" && cd "$2" && pwd)"
else
  work="$(mktemp -d)"
  trap 'rm -rf "$work"' EXIT
fi

echo "== Quillow's encoders and the libraries they wrap"
QUILLOW_HOME="$work" "$bench" --seconds "$seconds" --runs "$runs" --work "$work" | tee "$work/bench.txt"

# Best CPU seconds (user + system) of RUNS runs of a command.
best_cpu() {
  local best="" t
  for _ in $(seq "$runs"); do
    t=$(/usr/bin/time -f "%U %S" "$@" 2>&1 >/dev/null | tail -1 | awk '{ print $1 + $2 }')
    if [ -z "$best" ] || awk -v a="$t" -v b="$best" 'BEGIN { exit !(a < b) }'; then best="$t"; fi
  done
  echo "$best"
}

wav="$work/signal.wav"
declare -A tool
tool[mp3]=$(best_cpu lame --quiet -m s -b 128 --cbr "$wav" "$work/tool.mp3")
tool[ogg]=$(best_cpu oggenc --quiet -q 5 -o "$work/tool.ogg" "$wav")
tool[wma]=$(best_cpu ffmpeg -v error -y -i "$wav" -c:a wmav2 -b:a 128k "$work/tool.wma")
tool[wav]=$(best_cpu ffmpeg -v error -y -i "$wav" -c:a pcm_s16le "$work/tool.wav")
tool[flac]=$(best_cpu flac --silent -f -5 -V -o "$work/tool.flac" "$wav")

echo
echo "== Summary: times real time (CPU), $seconds s of audio, best of $runs"
printf "%-6s %10s %10s %10s %12s\n" format quillow library tool "adapter cost"
while read -r _ name ours lib; do
  awk -v n="$name" -v o="$ours" -v l="$lib" -v t="${tool[$name]}" -v s="$seconds" 'BEGIN {
    printf "%-6s %10.1f %10.1f %10.1f %11.1f%%\n", n, s / o, s / l, s / t, (o / l - 1) * 100 }'
done < <(grep '^RESULT' "$work/bench.txt")
