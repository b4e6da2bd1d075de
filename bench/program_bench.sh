#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Whole-program figures for brute-search, against the C baseline built beside
# it (bench/baseline.c), which writes the same bytes: for each input, written
# here the same way every time, the wall time of both as a ratio with its
# spread, the peak memory, and (where strace is installed) the read and write
# calls. Prints a Markdown table.
#
# Timings are paired: each round times the program and the baseline one
# after the other with hyperfine, after warm-up runs, and the ratio is taken
# within the round, so that the machine's drift in speed cancels out. The
# figure is the median of the rounds' ratios, with the range of their middle
# half; the times are the means of all rounds.
#
# usage: bench/program_bench.sh [BUILD_DIR [INPUT...]]
#   BUILD_DIR holds brute-search and bench/baseline (default: build);
#   INPUT names some of the inputs below (default: all of them).
#   ROUNDS (default 8) and RUNS (runs of each program a round, default 3)
#   may be set in the environment, and CALLS=0 leaves out the count of
#   system calls, which is slow where there are many.
set -euo pipefail
. "$(dirname "$0")/paired.sh"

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

repeat() { head -c "$2" /dev/zero | tr '\0' "$1"; }

describe() {
    case $1 in
    small-queries) echo "100,000 small queries" ;;
    many-alignments) echo "one search with 300,000 failed alignments" ;;
    long-pattern) echo "3,001-byte pattern over a 60,000-byte text, matching all but its last byte" ;;
    compare-heavy) echo "3,001-byte pattern over a 600,000-byte text, matching all but its last byte" ;;
    large-word) echo "one 50 MB word, found at once" ;;
    *) return 1 ;;
    esac
}

write() {
    case $1 in
    # Each found after three failed alignments.
    small-queries) awk 'BEGIN { for (i = 0; i < 100000; i++) print "zy xyzzy" }' ;;
    # A one-byte miss: a trace line for every byte.
    many-alignments) echo b && repeat a 300000 && echo ;;
    # 171 million comparisons over 57,000 alignments.
    long-pattern) repeat a 3000 && echo b && repeat a 60000 && echo ;;
    # 1.8 billion comparisons over 597,000 alignments: the comparison loop.
    compare-heavy) repeat a 3000 && echo b && repeat a 600000 && echo ;;
    large-word) echo a && repeat a 50000000 && echo ;;
    esac
}

inputs=("$@")
[ ${#inputs[@]} -gt 0 ] || inputs=(small-queries many-alignments long-pattern compare-heavy large-word)

echo "| input | program | baseline | ratio | peak memory | read calls | write calls |"
echo "| --- | --- | --- | --- | --- | --- | --- |"
for input in "${inputs[@]}"; do
    label=$(describe "$input") || { echo "no input named $input" >&2; exit 2; }
    write "$input" >"$work/input"

    # The figures mean nothing unless both write the same bytes.
    "$program" <"$work/input" >"$work/program.out"
    "$baseline" <"$work/input" >"$work/baseline.out"
    if ! cmp -s "$work/program.out" "$work/baseline.out"; then
        echo "$input: the baseline's output differs from the program's; no figures" >&2
        exit 1
    fi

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
