// SPDX-License-Identifier: MIT
// Playing a query: where play starts, which steps are said, and the timer,
// run on timers of the test's own so that no case waits.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { DEFAULT_PACE, PACES, SAY_MS, createPlayer, playFrom, sayEvery } from '../site/alignment-play.js';

test('play starts at the step shown, or at the first when all or the last are shown', () => {
    for (const [step, rows, want] of [
        [null, 4, 0],
        [0, 4, 0],
        [2, 4, 2],
        [3, 4, 0],
        [0, 1, 0],
    ])
        assert.equal(playFrom(step, rows), want, `step ${step} of ${rows}`);
});

test('the paces, slow to fast, and the steps said at each', () => {
    assert.deepEqual(
        PACES.map(({ ms }) => [ms, sayEvery(ms)]),
        [
            [2000, 1],
            [1000, 2],
            [500, 4],
            [250, 8],
        ],
    );
    assert.ok(PACES.some(({ ms }) => ms === DEFAULT_PACE));
    // At every pace, one step said every SAY_MS at most.
    for (const { ms } of PACES) assert.ok(ms * sayEvery(ms) >= SAY_MS);
});

// Timers that run when the test says, each recorded with its delay.
function fakeTimers() {
    const pending = new Map();
    let id = 0;
    return {
        pending,
        set: (fn, ms) => (pending.set(++id, { fn, ms }), id),
        clear: (t) => pending.delete(t),
        // Runs the one pending timer; returns its delay.
        run() {
            assert.equal(pending.size, 1, 'one timer pending');
            const [[t, { fn, ms }]] = pending;
            pending.delete(t);
            fn();
            return ms;
        },
    };
}

// Each case: what is done in turn, and then the steps advanced, whether it
// plays, and the delays of the timers pending.
test('the player: its timer runs while it plays, and none is left once it stops', () => {
    const cases = [
        { title: 'plays to the end of 3 steps', moves: ['start', 'run', 'run', 'run'], steps: 3, delays: [] },
        { title: 'stopped', moves: ['start', 'run', 'stop'], steps: 1, delays: [] },
        { title: 'started again', moves: ['start', 'start', 'run'], steps: 1, delays: [500] },
        { title: 'a new pace holds from the next step', moves: ['start', 'run', 250, 'run'], steps: 2, delays: [250] },
        { title: 'a pace while stopped starts nothing', moves: [2000], steps: 0, delays: [] },
        { title: 'a pace kept for the next play', moves: [2000, 'start'], steps: 0, delays: [2000] },
    ];
    for (const { title, moves, steps, delays } of cases) {
        const timers = fakeTimers();
        let advanced = 0;
        const player = createPlayer(() => ++advanced < 3, timers);
        for (const move of moves) {
            if (move === 'run') timers.run();
            else if (typeof move === 'number') player.setPace(move);
            else player[move]();
        }
        assert.equal(advanced, steps, title);
        assert.equal(player.playing, delays.length > 0, title);
        assert.deepEqual(
            [...timers.pending.values()].map((t) => t.ms),
            delays,
            title,
        );
    }
});
