#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Whole-program figures for brute-search: for four inputs, written here the
# same way every time, the wall time, the peak memory and (where strace is
# installed) the read and write calls made. Prints a Markdown table.
#
# usage: bench/program_bench.sh [path/to/brute-search]
set -euo pipefail

program=${1:-build/brute-search}
[ -x "$program" ] || { echo "no program at $program: build it first" >&2; exit 2; }
[ -x /usr/bin/time ] || { echo "GNU time is needed: apt-get install time" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

repeat() { head -c "$2" /dev/zero | tr '\0' "$1"; }

# 100,000 small queries, each found after three failed alignments.
awk 'BEGIN { for (i = 0; i < 100000; i++) print "zy xyzzy" }' > "$work/small-queries"
# One search with 300,000 failed alignments: a one-byte miss.
{ echo b; repeat a 300000; echo; } > "$work/many-alignments"
# A 3,001-byte pattern that matches all but its last byte at each of the
# 57,000 alignments of a 60,000-byte text.
{ repeat a 3000; echo b; repeat a 60000; echo; } > "$work/long-pattern"
# One 50 MB word, found at once.
{ echo a; repeat a 50000000; echo; } > "$work/large-word"

echo "| input | wall time | peak memory | read calls | write calls |"
echo "| --- | --- | --- | --- | --- |"
for input in small-queries many-alignments long-pattern large-word; do
    /usr/bin/time -f '%e %M' -o "$work/time" "$program" < "$work/$input" > /dev/null
    read -r seconds kilobytes < "$work/time"
    reads=- writes=-
    if command -v strace >/dev/null; then
        strace -f -c -o "$work/calls" -e trace=read,write "$program" < "$work/$input" > /dev/null
        reads=$(awk '$NF == "read" { print $4 }' "$work/calls")
        writes=$(awk '$NF == "write" { print $4 }' "$work/calls")
    fi
    printf '| %s | %s s | %s MiB | %s | %s |\n' "$input" "$seconds" "$((kilobytes / 1024))" "${reads:--}" "${writes:--}"
done
