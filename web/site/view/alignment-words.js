// SPDX-License-Identifier: MIT
// The alignment view's sentences about a query (see transcript.js) and its
// rows: plain text, for the screen and for screen readers alike.
import { byteWord, formatCount, sameCount, wordText } from '../bytes.js';
import { comparisonOf, madeBy, stepNumber, stepTotal, worstCase } from './alignment-steps.js';

const plural = (n, one, many = `${one}s`) => `${formatCount(n)} ${sameCount(n, 1) ? one : many}`;

// The query as the picker offers it.
export function queryLabel(q) {
    const what = `${q.index + 1}. ${wordText(q.pattern, 12)} in ${wordText(q.text, 16)}`;
    if (q.unreadable) return `${what}: output not readable`;
    if (q.afterEnd) return `${what}: after the end of input, on the preset words`;
    const outcome = q.found ? `found at ${formatCount(q.offset)}` : 'no match';
    return q.agrees ? `${what}: ${outcome}` : `${what}: ${outcome}, counts disagree`;
}

export function querySentence(q) {
    const m = q.pattern.length;
    const n = q.text.length;
    return (
        `Pattern ${wordText(q.pattern)} (${plural(m, 'byte')}) in text ${wordText(q.text)} (${plural(n, 'byte')}): ` +
        (q.found ? `found at ${formatCount(q.offset)}` : 'no match') +
        `, ${plural(q.rowCount, 'alignment')}, ${plural(q.summary ?? 0, 'comparison')}, ${boundWords(q)}.` +
        (q.afterEnd
            ? ' Made after the input ended: a word not typed is the preset, foo for the pattern, xyzzyfo for the text.'
            : '')
    );
}

// The count against the most the search could make: each alignment that
// fits comparing the whole pattern, m·(n−m+1).
function boundWords(q) {
    const m = q.pattern.length;
    const { alignments, most } = worstCase(q);
    if (alignments === 0) return 'at most 0: the pattern does not fit in the text';
    const bound = `at most ${formatCount(most)} (${plural(m, 'byte')} × ${plural(alignments, 'alignment')})`;
    const count = q.summary ?? q.total;
    return !sameCount(most, 0) && sameCount(count, most)
        ? `${bound}: the worst case, every alignment compared the whole pattern`
        : bound;
}

// Whether the comparisons drawn add up to the program's own count.
export function checkSentence(q) {
    if (q.unreadable) return `⚠ Not as the program writes its output: ${q.unreadable}`;
    if (q.agrees)
        return `✓ The comparisons drawn add up to ${formatCount(q.total)}, the count in the program's summary line.`;
    return `⚠ The comparisons drawn add up to ${formatCount(q.total)}, but the program's summary line says ${formatCount(q.summary)}.`;
}

// The query still searching (the parser's pending one).
export function progressSentence(p, ended) {
    const n = formatCount(p.rowCount);
    return ended
        ? `The program ended during query ${p.index + 1}, after ${n} alignments and before its report.`
        : `Query ${p.index + 1} is searching: ${n} alignments so far. It is drawn once the program reports it.`;
}

export function textSentence(q) {
    const t = q.text;
    const p = q.pattern;
    return `Text, ${formatCount(t.length)} bytes: ${wordText(t, 60)}. Pattern, ${formatCount(p.length)} bytes: ${wordText(p, 60)}.`;
}

// What of the query is on screen: rows top to top + rows - 1, bytes from
// to to - 1.
export function windowSentence(q, { top, rows, from, to }) {
    const m = q.pattern.length;
    const n = q.text.length;
    const all = q.rowCount;
    if (all === 0) {
        return m > n
            ? 'The pattern is longer than the text, so no alignment was tried and no comparison made.'
            : 'No alignment to draw.';
    }
    const rowsPart =
        all > rows
            ? `Alignments ${formatCount(top)} to ${formatCount(top + rows - 1)} of ${formatCount(all)} on screen`
            : all === 1
              ? 'The one alignment on screen'
              : `All ${formatCount(all)} alignments on screen`;
    return (
        rowsPart +
        (n > to - from ? `; bytes ${formatCount(from)} to ${formatCount(to - 1)} of ${formatCount(n)}.` : '.')
    );
}

// Alignment r with `made` of its comparisons done (all, unless it is the
// step's and the step is partway through it).
export function rowSentence(q, r, made = madeBy(q, r.position)) {
    const at = `Position ${formatCount(r.position)}`;
    const so = `${plural(stepNumber(q, { row: r.position, made }), 'comparison')} so far`;
    if (q.pattern.length === 0) return `${at}: found at once, as an empty pattern matches with no comparison.`;
    if (made < madeBy(q, r.position))
        return `${at}: ${plural(made, 'byte')} matched so far, the rest not yet compared; ${so}.`;
    if (r.found) return `${at}: found, all ${plural(r.matched, 'byte')} matched; ${so}.`;
    const k = r.position + r.matched;
    const diff =
        k < q.text.length && r.matched < q.pattern.length
            ? `text ${byteWord(q.text[k])} against pattern ${byteWord(q.pattern[r.matched])}`
            : 'a byte';
    return `${at}: ${formatCount(r.matched)} matched, then ${diff} differed; ${so}.`;
}

export const laterSentence = (i) => `Position ${formatCount(i)}: not yet tried.`;

// The comparison that step s shows, or all of the search when s is null.
export function stepSentence(q, s) {
    const rows = q.rowCount;
    if (rows === 0) return '';
    if (s === null) {
        const failed = q.found ? rows - 1 : rows;
        return (
            `All ${plural(rows, 'alignment')}: ${formatCount(failed)} failed` +
            (q.found ? `, then the pattern matched at ${formatCount(q.offset)}.` : ', and none matched.')
        );
    }
    if (s.made === 0)
        return 'No comparison: an empty pattern matches at once, at position 0, before any byte is compared.';
    const c = comparisonOf(q, s);
    const head = `${comparisonWords(q, s)}: alignment ${formatCount(c.i)}, pattern byte ${formatCount(c.j)}: text ${byteWord(c.textByte)} against pattern ${byteWord(c.patternByte)}: `;
    if (c.found)
        return `${head}they are equal, the last of the pattern's ${plural(q.pattern.length, 'byte')}, so the pattern is found at ${formatCount(c.i)}.`;
    if (c.equal)
        return `${head}they are equal, so alignment ${formatCount(c.i)} goes on to pattern byte ${formatCount(c.j + 1)}.`;
    const fails = c.j === 0 ? 'fails at once' : `fails after ${plural(c.j, 'match', 'matches')}`;
    const cost = `It made ${plural(c.j + 1, 'comparison')}${c.j === 0 ? '' : `: ${formatCount(c.j)} equal, then this one`}.`;
    const end = c.i === rows - 1 ? ' That was the last alignment: the pattern is not in the text.' : '';
    return `${head}they differ, so alignment ${formatCount(c.i)} ${fails}. ${cost}${end}`;
}

// "Comparison K of N", N the program's count.
function comparisonWords(q, s) {
    return `Comparison ${formatCount(stepNumber(q, s))} of ${formatCount(q.summary ?? stepTotal(q))}`;
}

// Step s, briefly, as said while playing.
export function playSentence(q, s) {
    if (s.made === 0) return stepSentence(q, s);
    const c = comparisonOf(q, s);
    const how = c.found ? 'equal: found' : c.equal ? 'equal' : 'they differ';
    return `${comparisonWords(q, s)}: alignment ${formatCount(c.i)}, pattern byte ${formatCount(c.j)}, ${how}.`;
}

// Play stopped at step s: by the learner's pause, or at the last comparison.
export function stopSentence(q, s, atEnd) {
    return atEnd
        ? `Played to the last comparison. ${stepSentence(q, s)}`
        : `Paused at ${comparisonWords(q, s).toLowerCase()}.`;
}
