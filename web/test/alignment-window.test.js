// SPDX-License-Identifier: MIT
// What of a query the alignment view shows after the learner's moves, for
// queries read from the native program's output. Each case: the moves in
// turn, and the step, the first row and the first byte on screen after each.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { AlignmentWindow, MAX_SCROLL_PX } from '../site/alignment-window.js';
import { parseTranscript } from '../site/transcript.js';
import { nativeOutput } from './program.js';

const firstQuery = (input) => parseTranscript(new Uint8Array(nativeOutput(input))).queries[0];

function moves(query, rows, columns, steps) {
    const win = new AlignmentWindow();
    win.show(query);
    win.resize(rows, columns);
    for (const [move, want] of steps) {
        if (typeof move === 'string' || typeof move === 'number') assert.equal(win.goTo(move), true);
        else if ('pan' in move) win.pan(move.pan);
        else assert.equal(win.scroll(move.scroll), want.moved, `scroll ${move.scroll}`);
        const got = { step: win.step, top: win.top, left: win.left };
        const where = { ...want };
        delete where.moved;
        assert.deepEqual(got, where, JSON.stringify(move));
    }
}

test('stepping through 13 alignments, 4 rows and 5 bytes at a time', () => {
    // ab in xxxxxxxxxxxxab: found at the 13th alignment.
    moves(firstQuery('ab xxxxxxxxxxxxab\n'), 4, 5, [
        ['next', { step: 0, top: 0, left: 0 }],
        ['next', { step: 1, top: 0, left: 0 }],
        ['last', { step: 12, top: 9, left: 9 }],
        ['pageup', { step: 8, top: 8, left: 8 }],
        ['first', { step: 0, top: 0, left: 0 }],
        ['prev', { step: 0, top: 0, left: 0 }],
        ['pagedown', { step: 4, top: 1, left: 1 }],
        ['all', { step: null, top: 1, left: 1 }],
        ['prev', { step: 4, top: 1, left: 1 }],
        [99, { step: 12, top: 9, left: 9 }],
        [{ pan: -100 }, { step: 12, top: 9, left: 0 }],
        [{ pan: 100 }, { step: 12, top: 9, left: 9 }],
        [{ scroll: -2 }, { step: 12, top: 7, left: 9, moved: true }],
        [{ scroll: 5 }, { step: 12, top: 9, left: 9, moved: true }],
        [{ scroll: 1 }, { step: 12, top: 9, left: 9, moved: false }],
    ]);
});

test('a pattern wider than the screen shows the byte that differed', () => {
    // aaaaab in aaaaaaaaaab: every alignment but the last fails at its 6th
    // byte, which comes on screen with as many matched bytes before it as fit.
    moves(firstQuery('aaaaab aaaaaaaaaab\n'), 3, 4, [
        ['first', { step: 0, top: 0, left: 5 }],
        ['next', { step: 1, top: 0, left: 5 }],
        ['last', { step: 5, top: 3, left: 5 }],
        [{ pan: -5 }, { step: 5, top: 3, left: 0 }],
        ['first', { step: 0, top: 0, left: 5 }],
    ]);
});

test('a query with no alignment has nothing to step to', () => {
    const win = new AlignmentWindow();
    win.show(firstQuery('abcd abc\n'));
    win.resize(1, 10);
    assert.equal(win.goTo('next'), false);
    assert.equal(win.step, null);
});

test('a pattern longer than its text: its bytes past the text can be panned to', () => {
    // No alignment fits: the pattern is drawn whole beneath the text.
    const query = firstQuery('abcdefghijklmnopqrstuvwxyz xy\n');
    moves(query, 1, 10, [
        [{ pan: 100 }, { step: null, top: 0, left: 16 }],
        [{ pan: -3 }, { step: null, top: 0, left: 13 }],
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
// byte that differed (the first byte, when found).
function assertShown(win, what) {
    const { step, top, left, rows, columns, query } = win;
    assert.ok(top <= step && step < top + rows, `${what}: row ${step} on screen from ${top}`);
    const r = query.row(step);
    const m = query.pattern.length;
    if (m <= columns) assert.ok(left <= r.position && r.position + m <= left + columns, `${what}: bytes from ${left}`);
    else {
        const focus = r.found ? r.position : r.position + r.matched;
        assert.ok(left <= focus && focus < left + columns, `${what}: byte ${focus} from ${left}`);
    }
    assert.ok(left >= 0 && left <= Math.max(0, win.width - columns), `${what}: left ${left}`);
}

test('First, Previous, Next and Last go one alignment at a time and stop at both ends, each shown', () => {
    const rows = 3;
    const columns = 5;
    for (const m of [1, columns - 1, columns, columns + 1]) {
        for (const n of [m, m + 1, m + rows - 1, m + rows, m + rows + 1, columns, columns + 1, 3 * columns]) {
            const query = queryOf(m, n);
            const last = query.rowCount - 1;
            const win = new AlignmentWindow();
            win.show(query);
            win.resize(rows, columns);
            const what = (move) => `pattern ${m}, text ${Math.max(n, m)}: ${move}`;
            const go = (move, want) => {
                assert.equal(win.goTo(move), true);
                assert.equal(win.step, want, what(move));
                if (want !== null) assertShown(win, what(move));
            };
            go('first', 0);
            go('prev', 0);
            for (let i = 1; i <= last; i++) go('next', i);
            go('next', last);
            go('last', last);
            for (let i = last - 1; i >= 0; i--) go('prev', i);
            go('last', last);
            go('first', 0);
            // From all the alignments shown: the first on screen, or the last.
            go('all', null);
            win.scroll(last);
            go('next', win.top);
            go('all', null);
            go('prev', Math.min(last, win.top + rows - 1));
        }
    }
});

test('a pattern as wide as the window, or one byte more or less, is shown whole where it fits', () => {
    // Every alignment stepped to, from either side, on texts about as wide.
    for (const columns of [4, 8]) {
        for (const m of [columns - 1, columns, columns + 1]) {
            for (const n of [m, columns, columns + 1, 2 * columns, 2 * columns + 1]) {
                const query = queryOf(m, n);
                const win = new AlignmentWindow();
                win.show(query);
                win.resize(2, columns);
                const steps = [...Array(query.rowCount).keys()];
                for (const step of [...steps, ...steps.reverse()]) {
                    win.goTo(step);
                    assertShown(win, `pattern ${m}, text ${Math.max(n, m)}, ${columns} columns: step ${step}`);
                }
                // Whole from the start: a pattern as wide as the window at 0.
                win.goTo('first');
                if (m <= columns) assert.equal(win.left, 0);
            }
        }
    }
});

test('the rows scrolled by pixels: a row a row height, past the largest range a share of it', () => {
    // A query of rowCount alignments, 10 rows on screen of 30 px each: the
    // range scrolled, and for pixels scrolled the top row, and back.
    const MAX = MAX_SCROLL_PX;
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
        const win = new AlignmentWindow();
        win.show({ rowCount, text: { length: 1 }, pattern: { length: 1 } });
        win.resize(10, 1);
        assert.equal(win.scrollRange(30), range, `${rowCount} rows`);
        for (const [px, top] of pxToTop) {
            assert.equal(win.topAt(px, 30), top, `${rowCount} rows at ${px} px`);
            win.scroll(top - win.top);
            assert.equal(win.topAt(win.scrolledPx(30), 30), top, `${rowCount} rows at ${top}, and back`);
        }
    }
});
