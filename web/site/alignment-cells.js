// SPDX-License-Identifier: MIT
// The alignment view's cells, one per byte: the ruler, the text, and the
// rows of alignments, for the bytes from to to - 1 of the text. A cell is
// marked av-eq where the bytes matched, av-ne where they differed and
// av-plain where they were never compared.
import { cellText, formatCount as fmt, isPlainByte } from './bytes.js';
import { rowSentence } from './alignment-words.js';
import { el } from './dom.js';

const RULER_EVERY = 10;

const cell = (byte, mark) =>
    el('span', { class: `av-cell ${mark}${isPlainByte(byte) ? '' : ' av-hex'}` }, cellText(byte));
const blank = () => el('span', { class: 'av-cell' });

// How the pattern's k-th byte fared in alignment r.
function mark(r, k) {
    if (k < r.matched) return 'av-eq';
    return k === r.matched && !r.found ? 'av-ne' : 'av-plain';
}

export function rulerCells(from, to) {
    const cells = [];
    for (let c = from; c < to; c++)
        cells.push(c % RULER_EVERY === 0 ? el('span', { class: 'av-cell av-tick' }, String(c)) : blank());
    return cells;
}

// The text's bytes; in a step (r), marked as that alignment compared them.
export function textCells(q, from, to, r) {
    const cells = [];
    for (let c = from; c < to; c++) {
        const k = r ? c - r.position : -1;
        const compared = k >= 0 && mark(r, k) !== 'av-plain';
        cells.push(cell(q.text[c], compared ? `av-text ${mark(r, k)}` : 'av-text'));
    }
    return cells;
}

// The pattern whole, for a query with no alignment to draw it in.
export function patternCells(q, from, count) {
    const cells = [];
    for (let c = from; c < Math.min(q.pattern.length, from + count); c++) cells.push(cell(q.pattern[c], 'av-plain'));
    return cells;
}

// Alignment i as an option of the list; its id is `${idPrefix}${i}`.
export function alignmentRow(q, i, from, to, { current, idPrefix }) {
    const r = q.row(i);
    const cells = [];
    for (let c = from; c < to; c++) {
        const k = c - r.position;
        cells.push(k < 0 || k >= q.pattern.length ? blank() : cell(q.pattern[k], mark(r, k)));
    }
    const shown = (name, text) => el('span', { class: name, 'aria-hidden': 'true' }, text);
    return el(
        'div',
        {
            class: `av-row${current ? ' av-current' : ''}${r.found ? ' av-found' : ''}`,
            role: 'option',
            id: `${idPrefix}${i}`,
            'data-row': i,
            'aria-selected': String(current),
            'aria-setsize': q.rowCount,
            'aria-posinset': i + 1,
        },
        el('span', { class: 'av-sr' }, rowSentence(q, r)),
        shown('av-num av-pos', `${current ? '▶ ' : ''}${fmt(i)}`),
        shown('av-num av-matched', fmt(r.matched)),
        shown('av-num av-count', fmt(r.compares)),
        shown('av-result', r.found ? el('span', { class: 'av-found-word' }, 'found') : ''),
        el('span', { class: 'av-cells', 'aria-hidden': 'true' }, ...cells),
    );
}
