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

# A check that cannot run fails the run under CI, and is skipped, loudly,
# elsewhere.
cannot() {
    [ -z "${CI:-}" ] || fail "cannot run $*"
    printf '\n==== SKIPPED: cannot run %s\n' "$*" >&2
}

# Whether the Debian package NAME is installed.
installed() {
    [ "$(dpkg-query -W -f='${db:Status-Status}' "$1" 2>/dev/null)" = installed ]
}

# Every apt-get and apt command that CI runs, the README's among them, is
# answered yes and asks nothing, whatever is installed, and waits while
# another job holds the package database: the commands stay as a person
# types them, and CI gives the answers through apt's configuration, which
# this writes in the work area and exports.
useCiAptSettings() {
    cat >"$work/apt.conf" <<SETTINGS
${APT_CONFIG:+#include "$APT_CONFIG";}
APT::Get::Assume-Yes "true";
DPkg::Lock::Timeout "3600";
Dpkg::Options:: "--force-confdef";
Dpkg::Options:: "--force-confold";
SETTINGS
    export APT_CONFIG=$work/apt.conf DEBIAN_FRONTEND=noninteractive
}

# The scheduler of .ci/run and .ci/newcomer. A job runs in a clean clone of
# $tree of its own, JOBS/NAME, where JOBS is $jobDir or else $work, with
# nothing on its standard input; its output goes to JOBS/NAME.log, printed
# whole when it ends. At most jobSlots run at once.
declare -A jobRunning=() jobBegan=() jobAbout=()
jobSlots=2
jobsFailed=()

# Waits for one job to end, and prints its output.
finishJob() {
    local pid status=0
    wait -n -p pid "${!jobRunning[@]}" || status=$?
    local name=${jobRunning[$pid]}
    unset "jobRunning[$pid]"
    local verdict=passed
    [ $status = 0 ] || { verdict="FAILED (status $status)"; jobsFailed+=("$name"); }
    step "$name, ${jobAbout[$name]}: $verdict in $(($(date +%s) - jobBegan[$name])) s; its output:"
    cat "${jobDir:-$work}/$name.log"
}

# Starts the job NAME, described as ABOUT, that runs COMMAND..., once a
# slot is free.
startJob() {
    local name=$1 about=$2
    shift 2
    while [ ${#jobRunning[@]} -ge "$jobSlots" ]; do
        finishJob
    done
    jobAbout[$name]=$about
    jobBegan[$name]=$(date +%s)
    step "$name: started (${#jobRunning[@]} running already)"
    local dir=${jobDir:-$work}
    git clone --quiet --no-local "$tree" "$dir/$name"
    (cd "$dir/$name" && "$@") >"$dir/$name.log" 2>&1 </dev/null &
    jobRunning[$!]=$name
}

# Waits for every job, and fails if any failed.
finishJobs() {
    while [ ${#jobRunning[@]} -gt 0 ]; do
        finishJob
    done
    [ ${#jobsFailed[@]} = 0 ] || fail "the jobs ${jobsFailed[*]}"
}
