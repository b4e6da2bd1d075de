// SPDX-License-Identifier: MIT
// The alignment view's sentences about a query (see transcript.js) and its
// rows: plain text, for the screen and for screen readers alike.
import { byteWord, formatCount as fmt, sameCount, wordText } from './bytes.js';
import { comparisonOf, madeBy, stepNumber, stepTotal, worstCase } from './alignment-steps.js';

export const plural = (n, one, many = `${one}s`) => `${fmt(n)} ${sameCount(n, 1) ? one : many}`;

// The query as the picker offers it.
export function queryLabel(q) {
    const what = `${q.index + 1}. ${wordText(q.pattern, 12)} in ${wordText(q.text, 16)}`;
    if (q.unreadable) return `${what}: output not readable`;
    if (q.afterEnd) return `${what}: after the end of input, on the preset words`;
    const outcome = q.found ? `found at ${fmt(q.offset)}` : 'no match';
    return q.agrees ? `${what}: ${outcome}` : `${what}: ${outcome}, counts disagree`;
}

export function querySentence(q) {
    const m = q.pattern.length;
    const n = q.text.length;
    return (
        `Pattern ${wordText(q.pattern)} (${plural(m, 'byte')}) in text ${wordText(q.text)} (${plural(n, 'byte')}): ` +
        (q.found ? `found at ${fmt(q.offset)}` : 'no match') +
        `, ${plural(q.rowCount, 'alignment')}, ${plural(q.summary ?? 0, 'comparison')}, ${boundWords(q)}.` +
        (q.afterEnd
            ? ' Made after the input ended: a word not typed is the preset, foo for the pattern, xyzzyfo for the text.'
            : '')
    );
}

// The count against the most the search could make: each alignment that
// fits comparing the whole pattern, m·(n−m+1).
export function boundWords(q) {
    const m = q.pattern.length;
    const { alignments, most } = worstCase(q);
    if (alignments === 0) return 'at most 0: the pattern does not fit in the text';
    const bound = `at most ${fmt(most)} (${plural(m, 'byte')} × ${plural(alignments, 'alignment')})`;
    const count = q.summary ?? q.total;
    return !sameCount(most, 0) && sameCount(count, most)
        ? `${bound}: the worst case, every alignment compared the whole pattern`
        : bound;
}

// Whether the comparisons drawn add up to the program's own count.
export function checkSentence(q) {
    if (q.unreadable) return `⚠ Not as the program writes its output: ${q.unreadable}`;
    if (q.agrees) return `✓ The comparisons drawn add up to ${fmt(q.total)}, the count in the program's summary line.`;
    return `⚠ The comparisons drawn add up to ${fmt(q.total)}, but the program's summary line says ${fmt(q.summary)}.`;
}

// The query still searching (the parser's pending one).
export function progressSentence(p, ended) {
    const n = fmt(p.rowCount);
    return ended
        ? `The program ended during query ${p.index + 1}, after ${n} alignments and before its report.`
        : `Query ${p.index + 1} is searching: ${n} alignments so far. It is drawn once the program reports it.`;
}

export function textSentence(q) {
    const t = q.text;
    const p = q.pattern;
    return `Text, ${fmt(t.length)} bytes: ${wordText(t, 60)}. Pattern, ${fmt(p.length)} bytes: ${wordText(p, 60)}.`;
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
            ? `Alignments ${fmt(top)} to ${fmt(top + rows - 1)} of ${fmt(all)} on screen`
            : all === 1
              ? 'The one alignment on screen'
              : `All ${fmt(all)} alignments on screen`;
    return rowsPart + (n > to - from ? `; bytes ${fmt(from)} to ${fmt(to - 1)} of ${fmt(n)}.` : '.');
}

// Alignment r with `made` of its comparisons done (all, unless it is the
// step's and the step is partway through it).
export function rowSentence(q, r, made = madeBy(q, r.position)) {
    const at = `Position ${fmt(r.position)}`;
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
    return `${at}: ${fmt(r.matched)} matched, then ${diff} differed; ${so}.`;
}

export const laterSentence = (i) => `Position ${fmt(i)}: not yet tried.`;

// The comparison that step s shows, or all of the search when s is null.
export function stepSentence(q, s) {
    const rows = q.rowCount;
    if (rows === 0) return '';
    if (s === null) {
        const failed = q.found ? rows - 1 : rows;
        return (
            `All ${plural(rows, 'alignment')}: ${fmt(failed)} failed` +
            (q.found ? `, then the pattern matched at ${fmt(q.offset)}.` : ', and none matched.')
        );
    }
    if (s.made === 0)
        return 'No comparison: an empty pattern matches at once, at position 0, before any byte is compared.';
    const c = comparisonOf(q, s);
    const head = `${comparisonWords(q, s)}: alignment ${fmt(c.i)}, pattern byte ${fmt(c.j)}: text ${byteWord(c.textByte)} against pattern ${byteWord(c.patternByte)}: `;
    if (c.found)
        return `${head}they are equal, the last of the pattern's ${plural(q.pattern.length, 'byte')}, so the pattern is found at ${fmt(c.i)}.`;
    if (c.equal) return `${head}they are equal, so alignment ${fmt(c.i)} goes on to pattern byte ${fmt(c.j + 1)}.`;
    const fails = c.j === 0 ? 'fails at once' : `fails after ${plural(c.j, 'match', 'matches')}`;
    const cost = `It made ${plural(c.j + 1, 'comparison')}${c.j === 0 ? '' : `: ${fmt(c.j)} equal, then this one`}.`;
    const end = c.i === rows - 1 ? ' That was the last alignment: the pattern is not in the text.' : '';
    return `${head}they differ, so alignment ${fmt(c.i)} ${fails}. ${cost}${end}`;
}

// "Comparison K of N", N the program's count.
function comparisonWords(q, s) {
    return `Comparison ${fmt(stepNumber(q, s))} of ${fmt(q.summary ?? stepTotal(q))}`;
}

// Step s, briefly, as said while playing.
export function playSentence(q, s) {
    if (s.made === 0) return stepSentence(q, s);
    const c = comparisonOf(q, s);
    const how = c.found ? 'equal: found' : c.equal ? 'equal' : 'they differ';
    return `${comparisonWords(q, s)}: alignment ${fmt(c.i)}, pattern byte ${fmt(c.j)}, ${how}.`;
}

// Play stopped at step s: by the learner's pause, or at the last comparison.
export function stopSentence(q, s, atEnd) {
    return atEnd
        ? `Played to the last comparison. ${stepSentence(q, s)}`
        : `Paused at ${comparisonWords(q, s).toLowerCase()}.`;
}
