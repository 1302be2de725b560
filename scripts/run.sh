#!/usr/bin/env bash
# Starts Quillow from the build tree: the window when it is built and a display exists,
# otherwise the command-line twin showing the disc (the demo disc when no drive is present).
set -eu
build=${1:-build}
bin="$build/bin"
if [ -x "$bin/quillow" ] && { [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; }; then
  exec "$bin/quillow"
fi
if [ -x "$bin/quillow" ] && command -v xvfb-run >/dev/null 2>&1 && [ "${QUILLOW_RUN_HEADLESS:-0}" = 1 ]; then
  exec xvfb-run -a "$bin/quillow"
fi
echo "run: no display, so here is the disc through quillow-cli (the window is $bin/quillow)" >&2
"$bin/quillow-cli" drives
"$bin/quillow-cli" toc
"$bin/quillow-cli" lookup
