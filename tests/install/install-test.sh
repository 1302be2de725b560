#!/usr/bin/env bash
# Installs the build to a temporary prefix, moves the prefix, and uses the moved copy: every
# encoder available, a rip of the demo disc named from its bundled CDDB entry, the per-user
# folders for an installed copy's files, the desktop file and the AppStream file valid, both
# manual pages rendered, the bash completion answering and the zsh one parsing.
# Usage: install-test.sh BUILD_DIR WORK_DIR CONFIGURED_PREFIX
set -euo pipefail
# Texts go to grep -q as here-strings: under pipefail, `echo "$text" | grep -q` fails when grep
# stops at a match before echo has written all of a long text.

build=$1
work=$2
configured_prefix=$3
source "$(dirname "$0")/common.sh"
fresh_work_folder "$work"

# Nothing of the person running the tests is read or written.
export HOME="$work/user" XDG_CONFIG_HOME="$work/user/config" XDG_DATA_HOME="$work/user/data" \
       XDG_STATE_HOME="$work/user/state" QUILLOW_HOME="$work/home"
mkdir -p "$HOME" "$QUILLOW_HOME"
# The tests reach no server: no AccurateRip lookup after the rip.
printf '[AccurateRip]\nLookup=0\n' >"$QUILLOW_HOME/setup.ini"

build_sums() { (cd "$build/bin" && sha256sum quillow quillow-cli ./*.so demo/*); }
build_sums >"$work/build-before.txt"
cmake --install "$build" --prefix "$work/first" >"$work/install.log" ||
    fail "cmake --install: $(tail -5 "$work/install.log")"
mv "$work/first" "$work/moved"
prefix="$work/moved"
[ ! -e "$work/first" ] || fail "the first prefix is still there"

# No absolute install path is compiled in: the configured prefix's folders stay out of sight.
for program in "$prefix"/bin/quillow "$prefix"/bin/quillow-cli \
               "$prefix"/lib*/quillow/plugins/*.so; do
    [ -f "$program" ] || fail "missing $program"
    ! grep -aqF "$configured_prefix/share/quillow" "$program" ||
        fail "$program names $configured_prefix/share/quillow"
    ! grep -aqF "$build/bin" "$program" || fail "$program names the build tree"
done

# Every encoder is available from the moved tree.
encoders=$(LC_ALL=en_US.UTF-8 "$prefix/bin/quillow-cli" encoders) || fail "quillow-cli encoders exited with $?"
echo "$encoders"
[ "$(echo "$encoders" | grep -c .)" -ge 4 ] || fail "fewer than four encoders listed"
unavailable=$(echo "$encoders" | awk -F'\t' '$4 != "available"')
[ -z "$unavailable" ] || fail "not available: $unavailable"

# One small rip of the installed demo disc; the titles come from its installed CDDB entry.
demo="$prefix/share/quillow/demo/demo.cue"
[ -f "$demo" ] || fail "the demo disc is not installed"
"$prefix/bin/quillow-cli" rip -d "$demo" -t 1 -e mp3 -o "$work/music" ||
    fail "quillow-cli rip exited with $?"
ripped=$(find "$work/music" -type f -name '*.mp3')
echo "ripped: $ripped"
grep -q "Morning Bell" <<<"$ripped" || fail "no MP3 named from the demo disc's entry"
[ "$(stat -c %s "$(echo "$ripped" | head -1)")" -gt 10000 ] || fail "the MP3 is nearly empty"

# Without QUILLOW_HOME the installed copy keeps its files in the per-user folders and plans its
# output in ~/Music, even when its bin folder is writable (as for root); it writes nothing there.
planned=$(env -u QUILLOW_HOME "$prefix/bin/quillow-cli" lookup -d "$demo") ||
    fail "quillow-cli lookup exited with $?"
grep -qF -- "-> $HOME/Music/Quillow/" <<<"$planned" ||
    fail "output not planned in ~/Music: $planned"
[ "$(ls -A "$prefix/bin" | sort | tr '\n' ' ')" = "quillow quillow-cli " ] ||
    fail "the installed bin folder was written to: $(ls -A "$prefix/bin")"

# The desktop side of the tree.
share="$prefix/share"
"$DESKTOP_FILE_VALIDATE" "$share/applications/org.quillow.Quillow.desktop"
"$APPSTREAMCLI" validate --no-net "$share/metainfo/org.quillow.Quillow.metainfo.xml"
for size in 16 32 48 64 128 256; do
    icon="$share/icons/hicolor/${size}x$size/apps/quillow.png"
    file "$icon" | grep -q "PNG image data, $size x $size" || fail "$icon is not a ${size}px PNG"
done
[ -s "$share/icons/hicolor/scalable/apps/quillow.svg" ] || fail "no scalable icon"
for page in quillow quillow-cli; do
    text=$(MANWIDTH=80 "$MAN" -l "$share/man/man1/$page.1.gz" 2>"$work/man.err") ||
        fail "man -l $page.1.gz: $(cat "$work/man.err")"
    [ ! -s "$work/man.err" ] || fail "man -l $page.1.gz warns: $(cat "$work/man.err")"
    grep -q "^NAME" <<<"$text" || fail "$page(1) has no NAME section"
    grep -q "$page - " <<<"$text" || fail "$page(1) does not name $page"
done
manual=$(MANWIDTH=80 "$MAN" -l "$share/man/man1/quillow-cli.1.gz")

# The bash completion offers the commands and the rip options.
complete_words() {
    bash -c 'source "$1"; shift; COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1));
             _quillow_cli; printf "%s\n" "${COMPREPLY[@]}"' _ \
        "$share/bash-completion/completions/quillow-cli" "$@"
}
[ "$(complete_words quillow-cli v)" = verify-log ] || fail "bash completion: no verify-log"
[ "$(complete_words quillow-cli rip -e f)" = flac ] || fail "bash completion: no encoder ids"
zsh_completion=$(cat "$share/zsh/vendor-completions/_quillow-cli")
# Every long option of every command's usage is in the manual page and both completions.
for command in toc lookup servers playlist play rip; do
    usage=$("$prefix/bin/quillow-cli" "$command" --help 2>&1 | head -1)
    offered=" $(complete_words quillow-cli "$command" -- | tr '\n' ' ')"
    for option in $(echo "$usage" | grep -oE -- '--[a-z-]+' | sort -u); do
        case $offered in *" $option "*) ;; *) fail "bash completion: $command lacks $option" ;; esac
        grep -qF -- "$option[" <<<"$zsh_completion" ||
            fail "zsh completion: $command lacks $option"
        grep -qF -- "$option" <<<"$manual" || fail "quillow-cli(1) does not give $option"
    done
done
"$ZSH" -n "$share/zsh/vendor-completions/_quillow-cli" || fail "the zsh completion does not parse"

# The build tree's programs, encoder libraries and demo disc are untouched.
build_sums | cmp -s - "$work/build-before.txt" || fail "the build tree's files changed"
echo "install test passed"
