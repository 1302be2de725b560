#!/usr/bin/env bash
# Screenshots of the window program for a look by eye, on a virtual display:
#   tests/ui/screenshots.sh [BUILD_DIR] [OUT_DIR]
# BUILD_DIR defaults to build, OUT_DIR to BUILD_DIR/screenshots. Needs xvfb-run.
set -euo pipefail
build=${1:-build}
out=${2:-$build/screenshots}
cmake --build "$build" --target ui_screenshots quillow demo_disc >/dev/null
exec xvfb-run -a -s "-screen 0 1024x700x24" "$build/bin/ui_screenshots" "$out"
