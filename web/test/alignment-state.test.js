// SPDX-License-Identifier: MIT
// The alignment view's state as the run's output is read and the learner
// moves: which query is shown, what plays, what is said, which query is
// marked as made after the input ended. Each case: the events in turn, and
// what holds after each. Queries are read from the native program's output.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import * as moves from '../site/view/alignment-state.js';
import { parseTranscript } from '../site/view/transcript.js';
import { nativeOutput } from './program.js';

const queriesOf = (input) => parseTranscript(new Uint8Array(nativeOutput(input))).queries;

// An event: { read: n, ended, inputEnded } gives the run's output up to its
// n-th query and reads it all; 'list' offers what was read; [move, ...args]
// is a move of the learner's or of play's timer. After it, `want` holds:
// shown (the query's index, or null), and when given, step (null for all,
// or "alignment.comparisons made"), playing, said
// (a string or a pattern), afterEnd (the marked query's index, or null).
function run(input, events) {
    const queries = queriesOf(input);
    const state = moves.createViewState(500);
    state.shown.resize(14, 40);
    for (const [event, want] of events) {
        const what = JSON.stringify(event.map?.((e) => (typeof e === 'function' ? e.name : e)) ?? event);
        if (event === 'list') moves.listQueries(state);
        else if (Array.isArray(event)) event[0](state, ...event.slice(1));
        else {
            moves.outputGiven(state, { ended: false, inputEnded: false, ...event });
            moves.outputRead(state, queries.slice(0, event.read), true);
        }
        const got = {
            shown: state.shown.query?.index ?? null,
            step: state.shown.step === null ? null : `${state.shown.step}.${state.shown.made}`,
            playing: state.playing,
            said: state.playSays,
            afterEnd: queries.findIndex((q) => q.afterEnd),
        };
        got.afterEnd = got.afterEnd < 0 ? null : got.afterEnd;
        for (const [key, value] of Object.entries(want)) {
            if (value instanceof RegExp) assert.match(got[key], value, `${key} after ${what}`);
            else assert.deepEqual(got[key], value, `${key} after ${what}`);
        }
    }
    return state;
}

const TWO = 'zy xyzzy\nab xxab\n'; // two queries typed, then one on the preset words

test('each query of the learner is shown once offered; the one after the input ended is marked, not shown', async (t) => {
    for (const [title, input, events] of [
        [
            'typed, then input ended',
            TWO,
            [
                [{ read: 1 }, { shown: null, afterEnd: null }],
                ['list', { shown: 0 }],
                [{ read: 2, inputEnded: true }, { shown: 0 }],
                ['list', { shown: 0 }],
                [
                    { read: 3, ended: true, inputEnded: true },
                    { shown: 0, afterEnd: null },
                ],
                ['list', { shown: 1, afterEnd: 2 }],
            ],
        ],
        [
            'all at once at the end',
            TWO,
            [
                [{ read: 3, ended: true, inputEnded: true }, { shown: null }],
                ['list', { shown: 1, step: null, afterEnd: 2 }],
            ],
        ],
        [
            'stopped, its input not ended: the last query is the learner\u2019s',
            TWO,
            [
                [{ read: 2, inputEnded: true }, { shown: null }],
                ['list', { shown: 0 }],
                [
                    { read: 2, ended: true },
                    { shown: 1, afterEnd: null },
                ],
            ],
        ],
        [
            'no query typed: the one on the preset words is shown once the run is over',
            '',
            [
                [{ read: 1, inputEnded: true }, { shown: null }],
                ['list', { shown: null }],
                [
                    { read: 1, ended: true, inputEnded: true },
                    { shown: 0, afterEnd: 0 },
                ],
            ],
        ],
        [
            'a query chosen holds as the marked one arrives',
            TWO,
            [
                [{ read: 2 }, {}],
                ['list', { shown: 1 }],
                [[moves.choose, 0], { shown: 0 }],
                [{ read: 3, ended: true, inputEnded: true }, {}],
                ['list', { shown: 0, afterEnd: 2 }],
            ],
        ],
    ])
        await t.test(title, () => run(input, events));
});

test('a new query of the learner stops play and is shown; the one after the input ended lets it go on', () => {
    run(TWO, [
        [{ read: 1 }, {}],
        ['list', { shown: 0 }],
        [[moves.togglePlay], { shown: 0, step: '0.1', playing: true, said: /^Comparison 1 of 6: alignment 0, / }],
        [[moves.playStep], { step: '1.1', playing: true }],
        [{ read: 2 }, { shown: 0, playing: true }],
        ['list', { shown: 1, step: null, playing: false, said: '' }],
        [[moves.togglePlay], { shown: 1, step: '0.1', playing: true }],
        [{ read: 3, ended: true, inputEnded: true }, { playing: true }],
        ['list', { shown: 1, step: '0.1', playing: true, afterEnd: 2 }],
        [[moves.choose, 2], { shown: 2, step: null, playing: false, said: '' }],
    ]);
});

test('play: from the step shown to the last, paused, stopped by a step by hand', async (t) => {
    const worked = 'zy xyzzy\n';
    for (const [title, events] of [
        [
            'to the last, then again from the first',
            [
                [[moves.togglePlay], { step: '0.1', playing: true }],
                [[moves.playStep], { step: '1.1', playing: true }],
                [[moves.playStep], { step: '2.1', playing: true }],
                [[moves.playStep], { step: '2.2', playing: true }],
                [[moves.playStep], { step: '3.1', playing: true }],
                [
                    [moves.playStep],
                    { step: '3.2', playing: false, said: /^Played to the last comparison\. Comparison 6 of 6: / },
                ],
                [[moves.playStep], { step: '3.2', playing: false }],
                [[moves.togglePlay], { step: '0.1', playing: true }],
            ],
        ],
        [
            'paused, and resumed from there',
            [
                [[moves.goTo, 'next'], { step: '0.1' }],
                [[moves.goTo, 'next'], { step: '1.1' }],
                [[moves.togglePlay], { step: '1.1', playing: true, said: /^Comparison 2 of 6: / }],
                [[moves.togglePlay], { step: '1.1', playing: false, said: 'Paused at comparison 2 of 6.' }],
                [[moves.togglePlay], { step: '1.1', playing: true }],
            ],
        ],
        [
            'a step by hand stops it, and what was said of it is gone',
            [
                [[moves.togglePlay], { playing: true }],
                [[moves.goTo, 'all'], { step: null, playing: false, said: '' }],
                [[moves.togglePlay], { playing: true }],
                [[moves.goTo, 'last'], { step: '3.2', playing: false, said: '' }],
            ],
        ],
        [
            'panning and scrolling do not stop it',
            [
                [[moves.togglePlay], { playing: true }],
                [[moves.pan, 2], { playing: true }],
                [[moves.scrollTo, 1], { playing: true }],
            ],
        ],
    ])
        await t.test(title, () => run(worked, [[{ read: 1 }, {}], ['list', { shown: 0 }], ...events]));
});

test('play says a step in brief every so many steps, by the pace', () => {
    // 14 comparisons: at 2 s a step every step is said; at 250 ms, every
    // 8th; the whole search in ten seconds, a step every 715 ms, every 3rd.
    for (const [pace, said] of [
        [2000, [2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13]],
        [250, [9]],
        [0, [4, 7, 10, 13]],
    ]) {
        const state = run('ab xxxxxxxxxxxxab\n', [
            [{ read: 1 }, {}],
            ['list', { shown: 0 }],
        ]);
        moves.setPace(state, pace);
        moves.togglePlay(state);
        const heard = [];
        while (state.playing) {
            const before = state.playSays;
            moves.playStep(state);
            if (state.playing && state.playSays !== before)
                heard.push(Number(state.playSays.match(/^Comparison (\d+)/)[1]));
        }
        assert.deepEqual(heard, said, `at ${pace} ms`);
    }
});

test('the fastest pace plays any search in about ten seconds, a frame or more a tick', () => {
    // 2,002 and 200,002 comparisons: a tick every 50 ms, as many steps a
    // tick as make 200 ticks.
    for (const xs of [2000, 200000]) {
        const state = run(`ab ${'x'.repeat(xs)}ab\n`, [
            [{ read: 1 }, {}],
            ['list', { shown: 0 }],
        ]);
        moves.setPace(state, 0);
        moves.togglePlay(state);
        assert.equal(moves.playPeriod(state), 50);
        let ticks = 0;
        while (state.playing) {
            moves.playStep(state);
            ticks++;
        }
        assert.ok(ticks >= 190 && ticks <= 210, `${xs}: ${ticks} ticks of 50 ms`);
        assert.equal(state.shown.step, xs);
        assert.match(state.playSays, /^Played to the last comparison\. /);
    }
});

test('one comparison shows its step with nothing to play; no alignment, nothing', () => {
    run('a a\n', [
        [{ read: 1 }, {}],
        ['list', {}],
        [[moves.togglePlay], { step: '0.1', playing: false, said: '' }],
    ]);
    run('abcd abc\n', [
        [{ read: 1 }, {}],
        ['list', {}],
        [[moves.togglePlay], { step: null, playing: false }],
    ]);
});

test('a new run: nothing read or shown, the pace kept', () => {
    const state = run(TWO, [
        [{ read: 3, ended: true, inputEnded: true }, {}],
        ['list', { shown: 1 }],
    ]);
    moves.setPace(state, 2000);
    moves.togglePlay(state);
    moves.reset(state);
    assert.deepEqual(
        [state.shown.query, state.queries, state.offered, state.playing, state.settled, state.chosen, state.pace],
        [null, [], 0, false, false, false, 2000],
    );
});

test('resized, the step shown stays on screen when asked', () => {
    for (const [keepStep, top] of [
        [false, 0],
        [true, 9],
    ]) {
        const state = run('ab xxxxxxxxxxxxab\n', [
            [{ read: 1 }, {}],
            ['list', {}],
            [[moves.goTo, 'last'], { step: '12.2' }],
        ]);
        moves.scrollTo(state, 0);
        moves.resize(state, 4, 5, { keepStep });
        assert.equal(state.shown.top, top, `keepStep ${keepStep}`);
    }
});
