#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# How the work of the brute-force search grows with the text: runs the
# program on texts of 100 bytes to a million in three cases, takes the number
# of comparisons from its summary line and the wall time from hyperfine, and
# draws both against the text's length on log-log axes with gnuplot.
#
#   worst    the pattern a...ab of m = 1,000 bytes in a...a: every alignment
#            matches 999 bytes, then fails
#   typical  random text and a random 20-byte pattern over 4 letters, which
#            is not in the text
#   best     the pattern a...a of m bytes, found at offset 0
# The worst and best cases start at n = m, as a longer pattern is tried
# nowhere.
#
# usage: bench/cost_curve.sh [PROGRAM [PICTURE]]
#   defaults: build/brute-search and docs/cost-curve.png; the figures go to
#   the picture's name with .tsv in place of .png.
set -euo pipefail
. "$(dirname "$0")/inputs.sh"

program=${1:-build/brute-search}
picture=${2:-docs/cost-curve.png}
table=${picture%.png}.tsv
[ -x "$program" ] || { echo "no $program: build it first" >&2; exit 2; }
for tool in hyperfine gnuplot; do
    command -v "$tool" >/dev/null || { echo "$tool is needed (Debian packages hyperfine, gnuplot-nox)" >&2; exit 2; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$(dirname "$picture")"

m=1000
# LENGTH random letters from a to d; the seed makes them the same every run.
letters() { awk -v n="$1" -v seed="$2" 'BEGIN { srand(seed); for (k = 0; k < n; k++) printf "%c", 97 + int(rand() * 4) }'; }

query() {
    local kind=$1 n=$2
    case $kind in
    worst) printf '%s %s\n' "$(repeat a $((m - 1)))b" "$(repeat a "$n")" ;;
    typical) printf '%s %s\n' "$(letters 20 1)" "$(letters "$n" 2)" ;;
    best) printf '%s %s\n' "$(repeat a "$m")" "$(repeat a "$n")" ;;
    esac
}

printf 'case\tn\tcompares\tseconds\n' >"$table"
for kind in worst typical best; do
    for n in 100 200 500 1000 2000 5000 10000 20000 50000 100000 200000 500000 1000000; do
        [ "$kind" = typical ] || [ "$n" -ge $m ] || continue
        query "$kind" "$n" >"$work/input"
        compares=$("$program" <"$work/input" | awk '!done && sub(/.*search\(\): performed /, "") { print $1; done = 1 }')
        hyperfine --style none --warmup 1 --runs 5 --output null --export-csv "$work/time.csv" \
            "$program < $work/input" >/dev/null 2>&1
        seconds=$(awk -F, 'NR == 2 { print $2 }' "$work/time.csv")
        printf '%s\t%s\t%s\t%s\n' "$kind" "$n" "$compares" "$seconds" >>"$table"
    done
done

gnuplot <<EOF
set terminal pngcairo size 1100,460 font ",11"
set output "$picture"
set datafile separator "\t"
set key top left
set logscale xy
set format x "10^{%T}"
set format y "10^{%T}"
set grid
set xlabel "text length n (bytes)"
set multiplot layout 1,2 title "brute-search: work as the text grows (pattern of m = $m bytes; random case: 20 bytes over 4 letters)"
set title "comparisons"
plot "$table" using 2:(strcol(1) eq "worst" ? \$3 : 1/0) with linespoints title "worst: a...ab in a...a", \
     "" using 2:(strcol(1) eq "typical" ? \$3 : 1/0) with linespoints title "random text, 4 letters", \
     "" using 2:(strcol(1) eq "best" ? \$3 : 1/0) with linespoints title "best: found at 0", \
     (x >= $m ? $m * (x - $m + 1) : 1/0) with lines dashtype 2 title "m(n-m+1)", \
     (4.0 / 3 * x) with lines dashtype 3 title "n·4/3"
set title "wall time (s)"
set key top left
plot "$table" using 2:(strcol(1) eq "worst" ? \$4 : 1/0) with linespoints title "worst", \
     "" using 2:(strcol(1) eq "typical" ? \$4 : 1/0) with linespoints title "random text", \
     "" using 2:(strcol(1) eq "best" ? \$4 : 1/0) with linespoints title "best"
unset multiplot
EOF
echo "wrote $picture and $table"
