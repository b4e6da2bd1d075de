// SPDX-License-Identifier: MIT
// Playing a query: the alignments shown one after another at the learner's
// pace. The paces, where play starts, which steps are said while playing,
// and the timer that drives it. Plain logic, no DOM.

// The paces offered, in milliseconds a step, slow to fast. The fastest, four
// steps a second, still lets the eye follow the rows.
export const PACES = [
    { ms: 2000, label: '1 step every 2 seconds' },
    { ms: 1000, label: '1 step a second' },
    { ms: 500, label: '2 steps a second' },
    { ms: 250, label: '4 steps a second' },
];
export const DEFAULT_PACE = 500;
// Where the learner asks for less motion: one step a second.
export const REDUCED_MOTION_PACE = 1000;

// A screen reader, while playing, is told one step at most this often, so
// that the fastest pace never queues more speech than it can say.
export const SAY_MS = 2000;

// The step that play shows first, of rows: the current one, or the first
// when all are shown (step null) or the last is.
export const playFrom = (step, rows) => (step === null || step >= rows - 1 ? 0 : step);

// While playing at ms a step, every how many steps one is said.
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
