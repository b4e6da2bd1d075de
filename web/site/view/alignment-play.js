// SPDX-License-Identifier: MIT
// Playing a query: its comparisons shown one after another at the learner's
// pace. The paces, which steps are said while playing, and the timer that
// drives it. Plain logic, no DOM.

// The paces offered, in milliseconds a step, slow to fast; the last, 0,
// plays the whole search in about PLAY_ALL_MS, however many its steps.
export const PACES = [
    { ms: 2000, label: '1 step every 2 seconds' },
    { ms: 1000, label: '1 step a second' },
    { ms: 500, label: '2 steps a second' },
    { ms: 250, label: '4 steps a second' },
    { ms: 100, label: '10 steps a second' },
    { ms: 0, label: 'Whole search in about 10 seconds' },
];
export const DEFAULT_PACE = 500;
// Where the learner asks for less motion: one step a second.
export const REDUCED_MOTION_PACE = 1000;

const PLAY_ALL_MS = 10000;
// The shortest tick: no more often than the eye and a frame can follow.
const MIN_TICK_MS = 50;

// A screen reader, while playing, is told one step at most this often, so
// that the fastest pace never queues more speech than it can say.
const SAY_MS = 2000;

// How play goes at pace ms a step, through total steps: a tick every `ms`,
// `per` steps a tick.
export function playTick(pace, total) {
    if (pace > 0) return { ms: pace, per: 1 };
    const steps = Math.max(1, Number(total));
    const ms = Math.max(MIN_TICK_MS, Math.ceil(PLAY_ALL_MS / steps));
    return { ms, per: Math.max(1, Math.round((steps * ms) / PLAY_ALL_MS)) };
}

// While playing at ms a tick, every how many ticks one step is said.
export const sayEvery = (ms) => Math.max(1, Math.ceil(SAY_MS / ms));

// A timer that calls advance() every ms, for as long as it returns true or
// until stop(). The timers can be given, for tests.
export function createPlayer(advance, { set = setTimeout, clear = clearTimeout } = {}) {
    let timer = null;
    let ms = DEFAULT_PACE;
    const tick = () => {
        timer = null;
        if (advance()) timer = set(tick, ms);
    };
    const player = {
        get playing() {
            return timer !== null;
        },
        get pace() {
            return ms;
        },
        start() {
            player.stop();
            timer = set(tick, ms);
        },
        stop() {
            if (timer !== null) clear(timer);
            timer = null;
        },
        // A new pace holds from the next step on.
        setPace(pace) {
            ms = pace;
            if (timer !== null) player.start();
        },
    };
    return player;
}
