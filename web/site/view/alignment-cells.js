// SPDX-License-Identifier: MIT
// The alignment view's cells, one per byte: the ruler, the text, and the
// rows of alignments, for the bytes from to to - 1 of the text. A cell is
// marked av-eq where the bytes matched, av-ne where they differed and
// av-plain where they were never compared (or not yet); the comparison
// that the step shows is marked av-now as well.
import { addCount, cellText, formatCount, isPlainByte } from '../bytes.js';
import { before, madeBy } from './alignment-steps.js';
import { laterSentence, rowSentence } from './alignment-words.js';
import { el } from './dom.js';

const RULER_EVERY = 10;

const cell = (byte, classes) =>
    el('span', { class: `av-cell ${classes}${isPlainByte(byte) ? '' : ' av-hex'}` }, cellText(byte));
const blank = () => el('span', { class: 'av-cell' });

// How far alignment i has gone in step s (see alignment-steps.js): every
// comparison it made (all are shown, or it came before the step's), the
// step's `made` of them, or none yet (it comes after).
function madeIn(q, i, s) {
    if (!s || i < s.row) return madeBy(q, i);
    return i === s.row ? s.made : -1;
}

// How the pattern's k-th byte fared in alignment r, with `made` of its
// comparisons done: equal, differing, or not compared (yet).
function fared(r, k, made) {
    if (k >= made) return 'av-plain';
    return k < r.matched || r.found ? 'av-eq' : 'av-ne';
}

export function rulerCells(from, to) {
    const cells = [];
    for (let c = from; c < to; c++)
        cells.push(c % RULER_EVERY === 0 ? el('span', { class: 'av-cell av-tick' }, String(c)) : blank());
    return cells;
}

// The text's bytes; in a step (s), marked as its alignment compared them,
// the byte of the comparison shown marked av-now.
export function textCells(q, from, to, s) {
    const r = s ? q.row(s.row) : null;
    const cells = [];
    for (let c = from; c < to; c++) {
        const k = r ? c - r.position : -1;
        const compared = k >= 0 && k < s.made;
        cells.push(
            cell(
                q.text[c],
                compared ? `av-text ${fared(r, k, s.made)}${k === s.made - 1 ? ' av-now' : ''}` : 'av-text',
            ),
        );
    }
    return cells;
}

// The pattern whole, for a query with no alignment to draw it in.
export function patternCells(q, from, count) {
    const cells = [];
    for (let c = from; c < Math.min(q.pattern.length, from + count); c++) cells.push(cell(q.pattern[c], 'av-plain'));
    return cells;
}

// Where an alignment lies that has none of its bytes among those shown.
function elsewhere(position, to) {
    return el(
        'span',
        { class: 'av-elsewhere' },
        position >= to ? `→ at ${formatCount(position)}` : `← at ${formatCount(position)}`,
    );
}

// Alignment i as an option of the list, as it stands in step s (null: the
// whole search); its id is `${idPrefix}${i}`. An alignment after the step's
// is not yet tried: no cells, no counts.
export function alignmentRow(q, i, from, to, { step: s, idPrefix }) {
    const r = q.row(i);
    const m = q.pattern.length;
    const made = madeIn(q, i, s);
    const current = s !== null && i === s.row;
    const shown = (name, text) => el('span', { class: name, 'aria-hidden': 'true' }, text);
    const attributes = {
        role: 'option',
        id: `${idPrefix}${i}`,
        'data-row': i,
        'aria-selected': String(current),
        'aria-setsize': q.rowCount,
        'aria-posinset': i + 1,
    };
    const pos = shown('av-num av-pos', `${current ? '▶ ' : ''}${formatCount(i)}`);
    if (made < 0) {
        return el(
            'div',
            { class: 'av-row av-later', ...attributes },
            el('span', { class: 'av-sr' }, laterSentence(i)),
            pos,
            shown('av-later-word', 'not yet tried'),
        );
    }
    const done = made === madeBy(q, i);
    const equal = r.found ? made : Math.min(made, r.matched);
    const found = r.found && done;
    const cells = [];
    if (m > 0 && (i + m <= from || i >= to)) cells.push(elsewhere(i, to));
    else
        for (let c = from; c < to; c++) {
            const k = c - r.position;
            const now = current && k === made - 1 ? ' av-now' : '';
            cells.push(k < 0 || k >= m ? blank() : cell(q.pattern[k], fared(r, k, made) + now));
        }
    return el(
        'div',
        { class: `av-row${current ? ' av-current' : ''}${found ? ' av-found' : ''}`, ...attributes },
        el('span', { class: 'av-sr' }, rowSentence(q, r, made)),
        pos,
        shown('av-num av-matched', formatCount(equal)),
        shown('av-num av-count', formatCount(addCount(before(q, i), made))),
        shown('av-result', found ? el('span', { class: 'av-found-word' }, 'found') : ''),
        el('span', { class: 'av-cells', 'aria-hidden': 'true' }, ...cells),
    );
}
