// SPDX-License-Identifier: MIT
// The search's comparisons, one step each, as the program's output tells
// them (see transcript.js): an alignment that failed after j matches made
// j equal comparisons and one that differed; the one that matched made one
// equal comparison per pattern byte. A step is { row, made }: alignment
// `row`, with `made` of its comparisons done, the last of them the one
// shown. Plain logic, no DOM; counts are numbers while they are exact, and
// bigints past 2^53.
import { addCount, mulCount } from '../bytes.js';

// How many comparisons alignment i made.
export function madeBy(q, i) {
    const r = q.row(i);
    return r.found ? q.pattern.length : r.matched + 1;
}

// The comparisons made before alignment i.
export function before(q, i) {
    return i > 0 ? q.row(i - 1).compares : 0;
}

// The step's number among all the comparisons, from 1.
export function stepNumber(q, s) {
    return addCount(before(q, s.row), s.made);
}

// The comparisons drawn, all of them: the steps there are.
export const stepTotal = (q) => (q.rowCount === 0 ? 0 : q.row(q.rowCount - 1).compares);

const clampRow = (q, i) => Math.max(0, Math.min(q.rowCount - 1, i));

// Alignment i (clamped to the alignments there are) with every comparison
// it made done, or with its first: null when there is no alignment. An
// empty pattern's match made none: its step shows no comparison (made 0).
export function alignmentStep(q, i) {
    if (q.rowCount === 0) return null;
    const row = clampRow(q, i);
    return { row, made: madeBy(q, row) };
}

export function alignmentStart(q, i) {
    if (q.rowCount === 0) return null;
    const row = clampRow(q, i);
    return { row, made: Math.min(1, madeBy(q, row)) };
}

export const firstStep = (q) => alignmentStart(q, 0);
export const lastStep = (q) => alignmentStep(q, q.rowCount - 1);

// One comparison on, or back; the same step at an end.
export function nextStep(q, s) {
    if (s.made < madeBy(q, s.row)) return { row: s.row, made: s.made + 1 };
    return s.row + 1 < q.rowCount ? { row: s.row + 1, made: 1 } : s;
}

export function prevStep(q, s) {
    if (s.made > 1) return { row: s.row, made: s.made - 1 };
    return s.row > 0 ? alignmentStep(q, s.row - 1) : s;
}

// The first comparison of the next alignment after s that matched at least
// one byte, past a run of alignments that failed at once; the last step
// when none is left.
export function nextMatchStep(q, s) {
    for (let i = s.row + 1; i < q.rowCount; i++) if (madeBy(q, i) > 1) return alignmentStart(q, i);
    return lastStep(q);
}

// The step whose number is k (1 to stepTotal), found by halving: the
// running counts only grow. k is a number here, as play moves by numbers.
export function stepAt(q, k) {
    if (q.rowCount === 0) return null;
    let lo = 0;
    let hi = q.rowCount - 1;
    while (lo < hi) {
        const mid = (lo + hi) >> 1;
        if (q.row(mid).compares < k) lo = mid + 1;
        else hi = mid;
    }
    return { row: lo, made: Math.max(1, Math.min(madeBy(q, lo), k - Number(before(q, lo)))) };
}

// The comparison a step shows: alignment i, pattern byte j, the two bytes
// and whether they were equal, and whether it ended the alignment (last),
// which then failed or, when all were equal, matched.
export function comparisonOf(q, s) {
    const r = q.row(s.row);
    const j = s.made - 1;
    const last = s.made === madeBy(q, s.row);
    return {
        i: s.row,
        j,
        textByte: q.text[s.row + j],
        patternByte: q.pattern[j],
        equal: j < r.matched,
        last,
        found: r.found && last,
    };
}

// The most comparisons the search could make: m·(n−m+1), every alignment
// comparing the whole pattern; 0 where the pattern does not fit.
export function worstCase(q) {
    const m = q.pattern.length;
    const n = q.text.length;
    const alignments = n - m + 1;
    return { alignments: Math.max(0, alignments), most: alignments > 0 ? mulCount(m, alignments) : 0 };
}
