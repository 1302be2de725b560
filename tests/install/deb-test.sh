#!/usr/bin/env bash
# Builds the Debian package into a temporary folder and checks it: the run-time dependencies
# come from the programs and encoder libraries (dpkg-shlibdeps), and it holds exactly the files
# of the install tree, below /usr.
# Usage: deb-test.sh BUILD_DIR WORK_DIR
set -euo pipefail

build=$1
work=$2
source "$(dirname "$0")/common.sh"
fresh_work_folder "$work"

cpack --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 ||
    fail "cpack: $(tail -5 "$work/cpack.log")"
debs=("$work"/out/quillow_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "no single quillow_*.deb in $work/out"
deb=${debs[0]}
dpkg-deb --info "$deb"

[ "$(dpkg-deb --field "$deb" Section)" = sound ] || fail "section is not sound"
[ -n "$(dpkg-deb --field "$deb" Maintainer)" ] || fail "no maintainer"
depends=$(dpkg-deb --field "$deb" Depends)
# One library of each part: the window, disc reading, and each encoder library.
for library in libqt6widgets6 libcdio-paranoia2 libmp3lame0 libvorbisenc2 libavcodec libsndfile1; do
    grep -q "$library" <<<"$depends" || fail "Depends lacks $library: $depends"
done

cmake --install "$build" --prefix "$work/tree" >/dev/null
(cd "$work/tree" && find . -type f | sed 's|^\./|./usr/|' | sort) >"$work/installed.txt"
dpkg-deb --contents "$deb" | awk '$1 !~ /^d/ {print $6}' | sort >"$work/packaged.txt"
diff -u "$work/installed.txt" "$work/packaged.txt" ||
    fail "the package's files differ from the install tree's"
echo "package test passed"
