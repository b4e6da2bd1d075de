# SPDX-License-Identifier: MIT
# What the CI scripts share; sourced by them.

# Names the step that follows.
step() { printf '\n==== %s\n' "$*"; }

# Ends the run as failed, saying why.
fail() {
    printf '\n==== FAILED: %s\n' "$*" >&2
    exit 1
}

# Sets work to a new scratch directory, removed when the script exits. Wine's
# server is stopped first, as it may still be writing to a prefix in it.
makeWork() {
    work=$(mktemp -d)
    trap removeWork EXIT
}
removeWork() {
    if [ -n "${WINEPREFIX:-}" ] && command -v wineserver >/dev/null; then
        wineserver -k 2>/dev/null || true
        wineserver -w 2>/dev/null || true
    fi
    rm -rf "$work"
}

# Makes the Wine prefix that WINEPREFIX names, and waits until its server has
# finished with it, so that no test starts in a prefix still being made. Wine
# runs with its address space laid out as in the tests (setarch -R, see
# cmake/mingw-w64-x86_64.cmake).
makeWinePrefix() {
    setarch -R wineboot --init >/dev/null 2>&1
    wineserver -w
}
