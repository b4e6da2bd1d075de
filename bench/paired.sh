# SPDX-License-Identifier: MIT
# Paired timings, and the check that makes them mean something, sourced by
# the benchmark scripts.
#
# pairedRounds WORK ROUNDS RUNS FIRST SECOND prints "first second ratio low
# high": each of ROUNDS rounds times the commands FIRST and SECOND one after
# the other with hyperfine, after a warm-up, RUNS runs each, so that the
# machine's drift in speed cancels out of the ratio taken within the round.
# The ratio is the median of the rounds' ratios, low and high the range of
# their middle half; the times are the means of all rounds. WORK is a
# scratch directory.
pairedRounds() {
    local work=$1 rounds=$2 runs=$3 first=$4 second=$5 round
    : >"$work/rounds"
    for ((round = 0; round < rounds; round++)); do
        # Its warnings of outliers are what the rounds are for; its errors count.
        hyperfine --style none --warmup 1 --runs "$runs" --output null --export-csv "$work/round.csv" \
            "$first" "$second" >/dev/null 2>"$work/hyperfine.log" ||
            { cat "$work/hyperfine.log" >&2; return 1; }
        # The CSV's second field is the mean wall time: first, then second.
        awk -F, 'NR == 2 { a = $2 } NR == 3 { print a, $2 }' "$work/round.csv" >>"$work/rounds"
    done
    sort -n -k3 <(awk '{ print $1, $2, $1 / $2 }' "$work/rounds") | awk '
        { a += $1; b += $2; r[NR] = $3 }
        function at(q) { return r[int(q * (NR - 1) + 0.5) + 1] }
        END { printf "%.3f %.3f %.2f %.2f %.2f\n", a / NR, b / NR, at(0.5), at(0.25), at(0.75) }'
}

# sameOutput WORK INPUT FIRST SECOND succeeds when the programs FIRST and
# SECOND write the same bytes for the file INPUT: timings of the two mean
# nothing otherwise. WORK is a scratch directory.
sameOutput() {
    local work=$1 input=$2 first=$3 second=$4
    "$first" <"$input" >"$work/first.out"
    "$second" <"$input" >"$work/second.out"
    cmp -s "$work/first.out" "$work/second.out"
}
