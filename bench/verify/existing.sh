#!/usr/bin/env bash
# Checking an existing rip: `quillow-cli verify` of a 74-minute FLAC image, with the offset
# search, against `flac -t` of the same file (decoding alone), and the check's peak memory.
#
# Usage: bench/verify/existing.sh [BUILD_DIR] [WORK_DIR] [RUNS]
#   BUILD_DIR  the built tree (default: build)
#   WORK_DIR   keeps the image there for another run (default: a temporary folder, removed)
#   RUNS       runs of each, alternating; medians are reported (default 3)
# Prints "RESULT verify_s", "RESULT verify_no_offset_search_s", "RESULT flac_test_s", "RESULT ratio" (median of the paired ratios)
# and "RESULT verify_peak_kb". Targets: ratio <= 1.2, peak under 64 MB.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="$(cd "${1:-$root/build}" && pwd)"
cli="$build/bin/quillow-cli"
[ -x "$cli" ] || { echo "existing.sh: $cli is missing; build the tree first" >&2; exit 1; }
for tool in sox flac python3 /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "existing.sh: $tool is missing (scripts/install-deps.sh)" >&2; exit 1; }
done
if [ -n "${2:-}" ]; then work="$2"; mkdir -p "$work"; keep=1; else work="$(mktemp -d)"; keep=0; fi
runs="${3:-3}"
server_pid=""
cleanup() {
  [ -z "$server_pid" ] || kill "$server_pid" 2>/dev/null || true
  [ "$keep" = 1 ] || rm -rf "$work"
}
trap cleanup EXIT

# The rip benchmark's disc: 18 tracks of 18 500 sectors (333 000 sectors, 74 minutes), as music
# compresses (a tone over pink noise), in one FLAC file with its sheet.
tracks=18; sectors=18500
if [ ! -f "$work/disc.flac" ]; then
  samples=$((tracks * sectors * 588))
  sox -R -D -r 44100 -c 2 -n -r 44100 -b 16 -c 2 "$work/disc.wav" \
    synth ${samples}s pinknoise synth ${samples}s sine mix 220 vol 0.3
  flac -s -5 --delete-input-file "$work/disc.wav"
fi
{
  echo 'FILE "disc.flac" WAVE'
  for ((t = 0; t < tracks; t++)); do
    start=$((t * sectors))
    printf '  TRACK %02d AUDIO\n    INDEX 01 %02d:%02d:%02d\n' $((t + 1)) \
      $((start / 75 / 60)) $((start / 75 % 60)) $((start % 75))
  done
} >"$work/disc.cue"

# A local server that knows no disc: the lookup answers "not in database" at once, and the whole
# check (every offset of every track) still runs.
mkdir -p "$work/empty"
port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
python3 -m http.server "$port" --bind 127.0.0.1 --directory "$work/empty" >/dev/null 2>&1 &
server_pid=$!
export QUILLOW_HOME="$work/home" XDG_CONFIG_HOME="$work/home/config"
mkdir -p "$QUILLOW_HOME"
printf '[AccurateRip]\nServer=http://127.0.0.1:%s/\n' "$port" >"$QUILLOW_HOME/setup.ini"
for _ in $(seq 50); do
  python3 -c "import urllib.request as u; u.urlopen('http://127.0.0.1:$port/')" 2>/dev/null && break
  sleep 0.1
done

# run NAME COMMAND...: one run under /usr/bin/time -v; sets wall and peak.
run() {
  local name="$1"; shift
  /usr/bin/time -v -o "$work/$name.time" "$@" >"$work/$name.out" 2>&1 || {
    echo "existing.sh: $name failed:" >&2; cat "$work/$name.out" >&2; exit 1; }
  wall=$(awk -F': ' '/Elapsed \(wall clock\)/ {n = split($2, p, ":"); s = 0;
         for (i = 1; i <= n; i++) s = s * 60 + p[i]; print s}' "$work/$name.time")
  peak=$(awk -F': ' '/Maximum resident set size/ {print $2}' "$work/$name.time")
}

verify_walls=(); plain_walls=(); flac_walls=(); ratios=(); peaks=()
for ((r = 1; r <= runs; r++)); do
  rm -f "$work"/disc.verify*.log
  run verify env LC_ALL=en_US.UTF-8 "$cli" verify "$work/disc.cue"
  v=$wall; peaks+=("$peak")
  run plain env LC_ALL=en_US.UTF-8 "$cli" verify --no-offset-search "$work/disc.cue"
  p=$wall
  run flac flac -s -t "$work/disc.flac"
  f=$wall
  verify_walls+=("$v"); plain_walls+=("$p"); flac_walls+=("$f")
  ratios+=("$(python3 -c "print(f'{$v / $f:.3f}')")")
  echo "run $r: verify ${v}s (peak ${peaks[-1]} kB), without the offset search ${p}s, flac -t ${f}s, ratio ${ratios[-1]}"
done
median() { printf '%s\n' "$@" | sort -g | awk '{a[NR] = $1} END {print a[int((NR + 1) / 2)]}'; }
grep -q 'not in database' "$work/verify.out" || { echo "existing.sh: unexpected output:" >&2; cat "$work/verify.out" >&2; exit 1; }
echo "RESULT verify_s $(median "${verify_walls[@]}")"
echo "RESULT verify_no_offset_search_s $(median "${plain_walls[@]}")"
echo "RESULT flac_test_s $(median "${flac_walls[@]}")"
echo "RESULT ratio $(median "${ratios[@]}")"
echo "RESULT verify_peak_kb $(median "${peaks[@]}")"
