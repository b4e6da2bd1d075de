#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Whole-program figures for brute-search, against the C baseline built beside
# it (bench/baseline.c), which writes the same bytes: for each input, written
# here the same way every time, the wall time of both as a ratio with its
# spread, the peak memory, and (where strace is installed) the read and write
# calls. Prints a Markdown table.
#
# Timings are paired, as pairedRounds (bench/paired.sh) takes them.
#
# usage: bench/program_bench.sh [BUILD_DIR [INPUT...]]
#   BUILD_DIR holds brute-search and bench/baseline (default: build);
#   INPUT names some of the inputs below (default: all of them).
#   ROUNDS (default 8) and RUNS (runs of each program a round, default 3)
#   may be set in the environment, and CALLS=0 leaves out the count of
#   system calls, which is slow where there are many.
set -euo pipefail
. "$(dirname "$0")/paired.sh"
. "$(dirname "$0")/inputs.sh"

build=${1:-build}
shift || true
program=$build/brute-search
baseline=$build/bench/baseline
rounds=${ROUNDS:-8}
runs=${RUNS:-3}
for tool in "$program" "$baseline"; do
    [ -x "$tool" ] || { echo "no $tool: build the project first" >&2; exit 2; }
done
command -v hyperfine >/dev/null || { echo "hyperfine is needed: apt-get install hyperfine" >&2; exit 2; }
[ -x /usr/bin/time ] || { echo "GNU time is needed: apt-get install time" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

inputs=("$@")
[ ${#inputs[@]} -gt 0 ] || inputs=(small-queries many-alignments long-pattern compare-heavy large-word)

echo "| input | program | baseline | ratio | peak memory | read calls | write calls |"
echo "| --- | --- | --- | --- | --- | --- | --- |"
for input in "${inputs[@]}"; do
    label=$(describe "$input") || { echo "no input named $input" >&2; exit 2; }
    write "$input" >"$work/input"

    sameOutput "$work" "$work/input" "$program" "$baseline" ||
        { echo "$input: the baseline's output differs from the program's; no figures" >&2; exit 1; }

    figures=$(pairedRounds "$work" "$rounds" "$runs" "$program < $work/input" "$baseline < $work/input")
    read -r programTime baselineTime ratio low high <<<"$figures"

    /usr/bin/time -f '%M' -o "$work/memory" "$program" <"$work/input" >/dev/null
    reads=- writes=-
    if [ "${CALLS:-1}" != 0 ] && command -v strace >/dev/null; then
        strace -f -c -o "$work/calls" -e trace=read,write "$program" <"$work/input" >/dev/null
        reads=$(awk '$NF == "read" { print $4 }' "$work/calls")
        writes=$(awk '$NF == "write" { print $4 }' "$work/calls")
    fi
    printf '| %s | %s s | %s s | %s (%s–%s) | %s MiB | %s | %s |\n' "$label" "$programTime" "$baselineTime" \
        "$ratio" "$low" "$high" "$(($(cat "$work/memory") / 1024))" "${reads:--}" "${writes:--}"
done
