#!/usr/bin/env bash
# Screenshots of the window program for a look by eye, on a virtual display:
#   tests/ui/screenshots.sh [BUILD_DIR] [OUT_DIR]
# BUILD_DIR defaults to build, OUT_DIR to BUILD_DIR/screenshots. Four sets: OUT_DIR/normal,
# OUT_DIR/scale2 (QT_SCALE_FACTOR=2), OUT_DIR/dark (a dark desktop palette) and OUT_DIR/english
# (the English catalogue). Needs xvfb-run.
set -euo pipefail
build=${1:-build}
out=${2:-$build/screenshots}
cmake --build "$build" --target ui_screenshots quillow demo_disc >/dev/null
shoot() {
    local name=$1 screen=$2
    shift 2
    env "$@" xvfb-run -a -s "-screen 0 ${screen}x24" "$build/bin/ui_screenshots" "$out/$name"
}
status=0
shoot normal 1400x900 || status=1
shoot scale2 2800x1800 QT_SCALE_FACTOR=2 || status=1
shoot dark 1400x900 QUILLOW_SHOTS_DARK=1 || status=1
shoot english 1400x900 LC_ALL=en_US.UTF-8 || status=1
exit $status
