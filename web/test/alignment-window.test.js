// SPDX-License-Identifier: MIT
// What of a query the alignment view shows after the learner's moves, for
// queries read from the native program's output. Each case: the moves in
// turn, and the step, the first row and the first byte on screen after each.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { AlignmentWindow } from '../site/alignment-window.js';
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
