#!/usr/bin/env bash
# Disc image benchmark: a 74-minute FLAC image (one FLAC file and its cue sheet) read through
# quillow-cli, against the flac tool on the same file.
#
#   last-quillow        quillow-cli rip -t 18 -e wav: the last track (5 minutes) to a WAV file,
#                       with the defaults (ReplayGain measured)
#   last-quillow-norg   the same with ReplayGain off: no work the tool does not do
#   last-tool           flac -d of the whole file (to /dev/null)
#   split-quillow       quillow-cli rip -e flac: every track to a FLAC file with the defaults
#                       (level 5, verified, ReplayGain measured), THREADS encoders at once
#   split-quillow-norg  the same with ReplayGain off
#   split-tool          flac -d of the whole file to a WAV file, then flac -5 -V (verified, as
#                       Quillow's FLAC encoder does by default) on each track's part of it
#                       (--skip/--until), THREADS processes at once
#
# The audio is made once by sox (pink noise at half scale: it compresses about as badly as dense
# music), encoded with flac -5, and cut into 18 tracks of 18 500 sectors.
# Usage: bench/disc/image.sh [BUILD_DIR] [WORK_DIR] [RUNS]
# Prints each run's median wall time with its spread (lowest to highest), CPU time and peak
# memory, the ratios to the tool, and the load average before and after.
set -euo pipefail

source "$(dirname "$0")/../rip/common.sh"
bench_setup image.sh "${1:-}" "${2:-}" sox flac xargs
runs="${3:-3}"
threads=$(nproc)
tracks=18
track_sectors=${TRACK_SECTORS:-18500}  # smaller for a quick check of the script

# Two homes for quillow-cli: the defaults (but no AccurateRip lookup), and ReplayGain off.
for home in home home-norg; do
  mkdir -p "$work/$home/config"
  printf '[AccurateRip]\nLookup=0\n' >"$work/$home/setup.ini"
done
printf '[General]\nReplayGain=0\n' >>"$work/home-norg/setup.ini"
# quillow runs quillow-cli with the home $1.
quillow() {
  local home="$1"; shift
  QUILLOW_HOME="$work/$home" XDG_CONFIG_HOME="$work/$home/config" "$cli" "$@"
}
export -f quillow
export cli work

image="$work/image.flac"
sheet="$work/image.cue"
if [ ! -s "$image" ]; then
  seconds=$((tracks * track_sectors / 75))
  sox -q -n -r 44100 -b 16 -c 2 "$work/image.wav" synth "$seconds" pinknoise vol 0.5
  flac --silent -f -5 -o "$image" "$work/image.wav"
  rm -f "$work/image.wav"
fi
{
  echo 'TITLE "Benchmark"'
  echo 'FILE "image.flac" WAVE'
  for t in $(seq "$tracks"); do
    start=$(((t - 1) * track_sectors))
    printf '  TRACK %02d AUDIO\n    INDEX 01 %02d:%02d:%02d\n' "$t" $((start / 4500)) \
      $((start / 75 % 60)) $((start % 75))
  done
} >"$sheet"

# The split with the tools: each track's samples from the decoded WAV file.
export image work threads track_sectors
split_tool='
  flac --silent -f -d -o "$work/whole.wav" "$image"
  seq '"$tracks"' | xargs -P "$threads" -I{} bash -c "
    first=\$(((\$0 - 1) * $track_sectors * 588)); last=\$((\$0 * $track_sectors * 588))
    flac --silent -f -5 -V --skip=\$first --until=\$last -o $work/out/\$0.flac $work/whole.wav" {}
  rm -f "$work/whole.wav"'

# A last-track run: a WAV file whose data is the track's sectors, or the run does not count.
check_last() {
  local wav
  wav=$(find "$work/out" -name '*.wav' | head -1)
  [ -n "$wav" ] && [ "$(od -An -tu4 -j40 -N4 "$wav" | tr -d ' ')" -eq $((track_sectors * 2352)) ] || {
    echo "last-quillow wrote no WAV file of the track's length" >&2; exit 1; }
}

echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg); $(nproc) CPUs; $runs runs;" \
  "image $(($(stat -c %s "$image") / 1000000)) MB"
cat "$image" >/dev/null  # warm: every run reads from the page cache
check_split() {
  [ "$(find "$work/out" -name '*.flac' | wc -l)" -eq "$tracks" ] || {
    echo "$1 wrote no $tracks FLAC files" >&2; exit 1; }
}
for run in $(seq "$runs"); do
  for home in home home-norg; do
    name=last-quillow; [ "$home" = home ] || name=last-quillow-norg
    measure "$name" bash -c "quillow $home rip -d '$sheet' -t $tracks -e wav -o '$work/out' --on-the-fly"
    check_last
  done
  measure last-tool bash -c "flac --silent -d -c '$image' >/dev/null"
  for home in home home-norg; do
    name=split-quillow; [ "$home" = home ] || name=split-quillow-norg
    measure "$name" bash -c "quillow $home rip -d '$sheet' -e flac -o '$work/out' --on-the-fly --threads $threads"
    check_split "$name"
  done
  measure split-tool bash -c "$split_tool"
  check_split split-tool
done

spread() { tr ' ' '\n' | grep -v '^$' | sort -g | awk 'NR == 1 { lo = $1 } { hi = $1 } END { print lo "-" hi }'; }
printf '%-19s %8s %14s %8s %9s\n' run "wall s" "spread s" "cpu s" "peak MB"
for name in last-quillow last-quillow-norg last-tool split-quillow split-quillow-norg split-tool; do
  printf '%-19s %8s %14s %8s %9.1f\n' "$name" "$(echo "${walls[$name]}" | median)" \
    "$(echo "${walls[$name]}" | spread)" "$(echo "${cpus[$name]}" | median)" \
    "$(echo "${peaks[$name]}" | median | awk '{ print $1 / 1024 }')"
done
echo "paired ratios (median of each run's ratio), wall and CPU:"
for pair in "last-quillow last-tool 0.1" "last-quillow-norg last-tool 0.1" \
            "split-quillow split-tool 1.0" "split-quillow-norg split-tool 1.0"; do
  read -r a b target <<<"$pair"
  printf '  %-34s %6.3f  %6.3f  (target %s)\n' "$a / $b" "$(ratio "$a" "$b" walls)" \
    "$(ratio "$a" "$b" cpus)" "$target"
done
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
