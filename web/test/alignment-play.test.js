// SPDX-License-Identifier: MIT
// Playing a query: its paces, which steps are said, and the timer,
// run on timers of the test's own so that no case waits.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { DEFAULT_PACE, PACES, createPlayer, playTick, sayEvery } from '../site/view/alignment-play.js';

test('the paces, slow to fast, and the steps said at each', () => {
    assert.deepEqual(
        PACES.map(({ ms }) => [ms, sayEvery(playTick(ms, 14).ms)]),
        [
            [2000, 1],
            [1000, 2],
            [500, 4],
            [250, 8],
            [100, 20],
            [0, 3],
        ],
    );
    assert.ok(PACES.some(({ ms }) => ms === DEFAULT_PACE));
    // At every pace, one step said every two seconds at most.
    for (const { ms } of PACES) assert.ok(playTick(ms, 14).ms * sayEvery(playTick(ms, 14).ms) >= 2000);
});

test('the whole search in about ten seconds: a tick of 50 ms at least, as many steps a tick as it needs', () => {
    for (const [total, ms, per] of [
        [1, 10000, 1],
        [14, 715, 1],
        [200, 50, 1],
        [201, 50, 1],
        [1000, 50, 5],
        [196098000, 50, 980490],
        [2n ** 62n, 50, 2 ** 62 / 200],
    ])
        assert.deepEqual(playTick(0, total), { ms, per }, `${total} steps`);
    assert.deepEqual(playTick(250, 1000), { ms: 250, per: 1 });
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
