# Shared by the install tests: the failure message, and a fresh work folder removed on exit.
fail() { echo "FAIL: $*" >&2; exit 1; }

fresh_work_folder() {
    rm -rf "$1"
    mkdir -p "$1"
    trap "rm -rf '$1'" EXIT
}
