# SPDX-License-Identifier: MIT
# What the CI scripts share; sourced by them.

# The folder of these scripts.
ciDir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

# Names the step that follows.
step() { printf '\n==== %s\n' "$*"; }

# Ends the run as failed, saying why.
fail() {
    printf '\n==== FAILED: %s\n' "$*" >&2
    exit 1
}

# Sets work to a new scratch directory, removed when the script exits. The
# Wine server that this script started is stopped first, as it may still be
# writing to a prefix in it.
makeWork() {
    work=$(mktemp -d)
    trap removeWork EXIT
}
removeWork() {
    if [ -n "${winePrefixMade:-}" ]; then
        WINEPREFIX=$winePrefixMade wineserver -k 2>/dev/null || true
        WINEPREFIX=$winePrefixMade wineserver -w 2>/dev/null || true
    fi
    rm -rf "$work"
}

# Makes the Wine prefix that WINEPREFIX names, waits until its server has
# finished with it, so that no test starts in a prefix still being made, and
# then keeps a server running for it until the script ends. A server that
# stops when its last program has ended can shut down just as the next test
# connects, which that test sees as "recvmsg: Connection reset by peer".
# Wine's own background programs (services.exe and the rest) are started here,
# with nothing of this shell's open, as the first program in a session starts
# them and they inherit its standard error: started by a test, they would hold
# its pipe open until the script ends. Wine runs as in the tests
# (cmake/wine-run).
makeWinePrefix() {
    "$ciDir/../cmake/wine-run" wineboot --init >/dev/null 2>&1
    wineserver -w
    wineserver -p >/dev/null 2>&1
    winePrefixMade=$WINEPREFIX
    "$ciDir/../cmake/wine-run" wineboot </dev/null >/dev/null 2>&1
}

# Prints the archive that this machine's apt takes Debian's packages from:
# the source of its main component whose suite has no -updates or -security
# part. A machine may use a mirror or a proxy; the scripts name no host.
debianArchive() {
    local uri
    uri=$(apt-get indextargets --format '$(RELEASE) $(REPO_URI)' 'Component: main' 'Identifier: Packages' |
        awk '$1 !~ /-/ { print $2; exit }')
    [ -n "$uri" ] || fail "this machine's apt configuration names no source of Debian's main suite" \
        "(see /etc/apt/sources.list and /etc/apt/sources.list.d, then run apt-get update)"
    printf '%s\n' "$uri"
}
