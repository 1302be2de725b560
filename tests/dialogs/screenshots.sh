#!/usr/bin/env bash
# Takes a picture of every dialog under a virtual X server, for a look by eye.
# Usage: tests/dialogs/screenshots.sh <build directory> [output directory]
# The pictures are not kept in the repository.
set -euo pipefail
build=${1:?usage: screenshots.sh <build directory> [output directory]}
out=${2:-$build/dialog-screenshots}
cmake --build "$build" --target dialog_screenshots
mkdir -p "$out"
xvfb-run -a -s "-screen 0 1280x1024x24" "$build/bin/dialog_screenshots" "$out"
