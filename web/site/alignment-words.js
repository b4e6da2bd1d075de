// SPDX-License-Identifier: MIT
// The alignment view's sentences about a query (see transcript.js) and its
// rows: plain text, for the screen and for screen readers alike.
import { byteWord, formatCount as fmt, wordText } from './bytes.js';

export const plural = (n, one, many = `${one}s`) => `${fmt(n)} ${n === 1 ? one : many}`;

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
        `, ${plural(q.rowCount, 'alignment')}, ${plural(q.summary ?? 0, 'comparison')}.` +
        (q.afterEnd
            ? ' Made after the input ended: a word not typed is the preset, foo for the pattern, xyzzyfo for the text.'
            : '')
    );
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

export function rowSentence(q, r) {
    const at = `Position ${fmt(r.position)}`;
    const so = `${plural(r.compares, 'comparison')} so far`;
    if (r.found) return `${at}: found, all ${plural(r.matched, 'byte')} matched; ${so}.`;
    const k = r.position + r.matched;
    const diff =
        k < q.text.length && r.matched < q.pattern.length
            ? `text ${byteWord(q.text[k])} against pattern ${byteWord(q.pattern[r.matched])}`
            : 'a byte';
    return `${at}: ${fmt(r.matched)} matched, then ${diff} differed; ${so}.`;
}

// The alignment stepped to, or all of them when step is null.
export function stepSentence(q, step) {
    const rows = q.rowCount;
    if (rows === 0) return '';
    if (step === null) {
        const failed = q.found ? rows - 1 : rows;
        return (
            `All ${plural(rows, 'alignment')}: ${fmt(failed)} failed` +
            (q.found ? `, then the pattern matched at ${fmt(q.offset)}.` : ', and none matched.')
        );
    }
    const r = q.row(step);
    const here = r.compares - (step > 0 ? q.row(step - 1).compares : 0);
    const made = here === 1 ? 'one' : fmt(here);
    return `Alignment ${fmt(step + 1)} of ${fmt(rows)}. ${rowSentence(q, r)} This alignment made ${made} of them.`;
}

// Alignment step, briefly, as said while playing.
export function playSentence(q, step) {
    const r = q.row(step);
    const how = r.found ? 'found' : `${fmt(r.matched)} matched`;
    return `Alignment ${fmt(step + 1)} of ${fmt(q.rowCount)}: position ${fmt(r.position)}, ${how}.`;
}

// Play stopped at step: by the learner's pause, or at the last alignment.
export function stopSentence(q, step, atEnd) {
    return atEnd
        ? `Played to the last alignment. ${stepSentence(q, step)}`
        : `Paused at alignment ${fmt(step + 1)} of ${fmt(q.rowCount)}.`;
}
