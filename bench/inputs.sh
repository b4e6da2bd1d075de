# SPDX-License-Identifier: MIT
# The benchmarks' inputs, sourced by the benchmark scripts: each is written
# the same way every time.

# repeat CHAR COUNT writes COUNT copies of CHAR.
repeat() { head -c "$2" /dev/zero | tr '\0' "$1"; }

# describe INPUT prints what INPUT is, and fails for no such input.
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

# write INPUT writes INPUT to standard output.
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
