// SPDX-License-Identifier: MIT
// What of a query the alignment view shows after the learner's moves, for
// queries read from the native program's output. Each case: the moves in
// turn, and the step (alignment and comparisons made), the first row and
// the first byte on screen after each.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { AlignmentWindow } from '../site/view/alignment-window.js';
import { madeBy, stepNumber } from '../site/view/alignment-steps.js';
import { parseTranscript } from '../site/view/transcript.js';
import { nativeOutput } from './program.js';

const firstQuery = (input) => parseTranscript(new Uint8Array(nativeOutput(input))).queries[0];

function moves(query, rows, columns, steps) {
    const shown = new AlignmentWindow();
    shown.show(query);
    shown.resize(rows, columns);
    // A query is shown whole from its start.
    assert.deepEqual([shown.step, shown.made, shown.top, shown.left], [null, 0, 0, 0]);
    for (const [move, want] of steps) {
        if (typeof move === 'string' || typeof move === 'number') shown.goTo(move);
        else if ('pan' in move) shown.pan(move.pan);
        else shown.scroll(move.scroll);
        const got = { step: shown.step, made: shown.made, top: shown.top, left: shown.left };
        assert.deepEqual(got, want, JSON.stringify(move));
    }
}

test('stepping through 13 alignments, 4 rows and 5 bytes at a time', () => {
    // ab in xxxxxxxxxxxxab: twelve misses at once, then found at 12.
    moves(firstQuery('ab xxxxxxxxxxxxab\n'), 4, 5, [
        ['next', { step: 0, made: 1, top: 0, left: 0 }],
        ['next', { step: 1, made: 1, top: 0, left: 0 }],
        ['last', { step: 12, made: 2, top: 9, left: 9 }],
        ['prev', { step: 12, made: 1, top: 9, left: 9 }],
        ['prev', { step: 11, made: 1, top: 9, left: 9 }],
        ['pageup', { step: 7, made: 1, top: 7, left: 7 }],
        ['first', { step: 0, made: 1, top: 0, left: 0 }],
        ['pagedown', { step: 4, made: 1, top: 1, left: 1 }],
        ['first', { step: 0, made: 1, top: 0, left: 0 }],
        ['prev', { step: 0, made: 1, top: 0, left: 0 }],
        ['nextrow', { step: 1, made: 1, top: 0, left: 0 }],
        ['prevrow', { step: 0, made: 1, top: 0, left: 0 }],
        ['nextmatch', { step: 12, made: 1, top: 9, left: 9 }],
        ['pagedown', { step: 12, made: 2, top: 9, left: 9 }],
        ['all', { step: null, made: 0, top: 9, left: 9 }],
        ['prev', { step: 12, made: 2, top: 9, left: 9 }],
        [4, { step: 4, made: 1, top: 4, left: 4 }],
        [99, { step: 12, made: 2, top: 9, left: 9 }],
        [{ pan: -100 }, { step: 12, made: 2, top: 9, left: 0 }],
        [{ pan: 100 }, { step: 12, made: 2, top: 9, left: 9 }],
        [{ scroll: -2 }, { step: 12, made: 2, top: 7, left: 9 }],
        [{ scroll: 5 }, { step: 12, made: 2, top: 9, left: 9 }],
        [{ scroll: 1 }, { step: 12, made: 2, top: 9, left: 9 }],
        ['all', { step: null, made: 0, top: 9, left: 9 }],
        ['next', { step: 9, made: 1, top: 9, left: 9 }],
        // From all, Previous goes to the last row on screen, whole.
        [{ scroll: -9 }, { step: 9, made: 1, top: 0, left: 9 }],
        ['all', { step: null, made: 0, top: 0, left: 9 }],
        ['prev', { step: 3, made: 1, top: 0, left: 3 }],
    ]);
    // From all, the next alignment with a match may be the first on screen.
    moves(firstQuery('ab aaab\n'), 4, 5, [
        ['nextmatch', { step: 0, made: 1, top: 0, left: 0 }],
        ['nextmatch', { step: 1, made: 1, top: 0, left: 0 }],
        ['nextmatch', { step: 2, made: 1, top: 0, left: 0 }],
        ['nextmatch', { step: 2, made: 2, top: 0, left: 0 }],
    ]);
});

test('a pattern wider than the screen: the bytes shown follow the comparison', () => {
    // aaaaab in aaaaaaaaaab: every alignment but the last fails at its 6th
    // byte; 4 bytes on screen, the comparison a quarter in once it leaves.
    moves(firstQuery('aaaaab aaaaaaaaaab\n'), 3, 4, [
        ['first', { step: 0, made: 1, top: 0, left: 0 }],
        ['next', { step: 0, made: 2, top: 0, left: 0 }],
        ['next', { step: 0, made: 3, top: 0, left: 0 }],
        ['next', { step: 0, made: 4, top: 0, left: 0 }],
        ['next', { step: 0, made: 5, top: 0, left: 3 }],
        ['next', { step: 0, made: 6, top: 0, left: 3 }],
        ['next', { step: 1, made: 1, top: 0, left: 1 }],
        ['last', { step: 5, made: 6, top: 3, left: 7 }],
        [{ pan: -5 }, { step: 5, made: 6, top: 3, left: 2 }],
        ['prev', { step: 5, made: 5, top: 3, left: 7 }],
    ]);
});

test('a query with no alignment has nothing to step to', () => {
    const shown = new AlignmentWindow();
    shown.show(firstQuery('abcd abc\n'));
    shown.resize(1, 10);
    shown.goTo('next');
    assert.equal(shown.step, null);
});

test('a pattern longer than its text: its bytes past the text can be panned to', () => {
    // No alignment fits: the pattern is drawn whole beneath the text.
    const query = firstQuery('abcdefghijklmnopqrstuvwxyz xy\n');
    moves(query, 1, 10, [
        [{ pan: 100 }, { step: null, made: 0, top: 0, left: 16 }],
        [{ pan: -3 }, { step: null, made: 0, top: 0, left: 13 }],
    ]);
});

// The query of pattern in text, of the native program: the pattern is
// a^(m-1)b and the text a's that end in it, so every alignment but the last
// fails at the pattern's last byte, and the last is found.
function queryOf(m, n) {
    const pattern = 'a'.repeat(m - 1) + 'b';
    return firstQuery(`${pattern} ${'a'.repeat(Math.max(0, n - m))}${pattern}\n`);
}

// Whether the window shows the step's row and the bytes that a learner
// looks at: the whole alignment when the pattern fits the window, else the
// text byte of the comparison shown.
function isShown(shown) {
    try {
        assertShown(shown, '');
        return true;
    } catch {
        return false;
    }
}

function assertShown(shown, what) {
    const { step, made, top, left, rows, columns, query } = shown;
    assert.ok(top <= step && step < top + rows, `${what}: row ${step} on screen from ${top}`);
    const m = query.pattern.length;
    if (m <= columns) assert.ok(left <= step && step + m <= left + columns, `${what}: bytes from ${left}`);
    else {
        const focus = step + made - 1;
        assert.ok(left <= focus && focus < left + columns, `${what}: byte ${focus} from ${left}`);
    }
    assert.ok(left >= 0 && left <= Math.max(0, shown.width - columns), `${what}: left ${left}`);
}

test('Next and Previous go one comparison at a time through all of them and stop at both ends, each shown', () => {
    for (const columns of [4, 8]) {
        for (const m of [1, columns - 1, columns, columns + 1, 3 * columns]) {
            for (const n of [m, m + 1, m + 3, columns + 1, 3 * columns]) {
                const query = queryOf(m, n);
                const shown = new AlignmentWindow();
                shown.show(query);
                shown.resize(3, columns);
                const what = `pattern ${m}, text ${Math.max(n, m)}, ${columns} columns`;
                shown.goTo('first');
                const all = query.summary;
                for (let k = 1; k <= all; k++) {
                    assert.equal(stepNumber(query, shown.at), k, `${what}: comparison ${k}`);
                    assertShown(shown, `${what}: comparison ${k}`);
                    // The bytes shown move only when they must: where the
                    // next step is shown from here, they stay.
                    const left = shown.left;
                    shown.goTo('next');
                    const after = shown.left;
                    shown.left = left;
                    if (isShown(shown)) assert.equal(after, left, `${what}: after comparison ${k}, bytes from ${left}`);
                    shown.left = after;
                }
                assert.deepEqual(shown.at, { row: query.rowCount - 1, made: madeBy(query, query.rowCount - 1) });
                for (let k = all; k >= 1; k--) {
                    assert.equal(stepNumber(query, shown.at), k, `${what}: back to ${k}`);
                    assertShown(shown, `${what}: back to ${k}`);
                    shown.goTo('prev');
                }
                assert.deepEqual(shown.at, { row: 0, made: 1 });
                // Each alignment gone to whole, from either side.
                const rows = [...Array(query.rowCount).keys()];
                for (const i of [...rows, ...rows.reverse()]) {
                    shown.goTo(i);
                    assert.equal(shown.made, madeBy(query, i));
                    assertShown(shown, `${what}: alignment ${i}`);
                }
            }
        }
    }
});

test('the rows scrolled by pixels: a row a row height, past the largest range a share of it', () => {
    // A query of rowCount alignments, 10 rows on screen of 30 px each: the
    // range scrolled, and for pixels scrolled the top row, and back.
    // Past 8,000,000 px, the largest range, a pixel stands for more than a row.
    const MAX = 8000000;
    for (const [rowCount, range, pxToTop] of [
        [
            5,
            0,
            [
                [0, 0],
                [100, 0],
            ],
        ],
        [10, 0, [[0, 0]]],
        [
            199,
            189 * 30,
            [
                [0, 0],
                [14, 0],
                [15, 1],
                [44, 1],
                [300, 10],
                [189 * 30, 189],
                [999999, 189],
            ],
        ],
        [
            50000010,
            MAX,
            [
                [0, 0],
                [1, 6],
                [MAX / 2, 25000000],
                [MAX, 50000000],
            ],
        ],
    ]) {
        const shown = new AlignmentWindow();
        shown.show({ rowCount, text: { length: 1 }, pattern: { length: 1 } });
        shown.resize(10, 1);
        assert.equal(shown.scrollRange(30), range, `${rowCount} rows`);
        for (const [px, top] of pxToTop) {
            assert.equal(shown.topAt(px, 30), top, `${rowCount} rows at ${px} px`);
            shown.scroll(top - shown.top);
            assert.equal(shown.topAt(shown.scrolledPx(30), 30), top, `${rowCount} rows at ${top}, and back`);
        }
    }
});
