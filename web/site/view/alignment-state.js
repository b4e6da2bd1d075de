// SPDX-License-Identifier: MIT
// What the alignment view shows, as one plain object, and the moves that
// change it: the queries read and offered, the query and step shown (an
// AlignmentWindow), and what is playing. Plain logic, no DOM and no timers:
// alignment-view.js draws the state after each move and runs play's timer
// while `playing` is set.
import { playTick, sayEvery } from './alignment-play.js';
import * as steps from './alignment-steps.js';
import { AlignmentWindow } from './alignment-window.js';
import * as words from './alignment-words.js';

export function createViewState(pace) {
    return {
        queries: [], // every query read so far, in order
        offered: 0, // of them, offered in the picker
        goneTo: 0, // of the learner's queries, how many were gone to
        ended: false, // the run is over
        // The run's input ran out: its last query may be one made on the
        // preset words, which is never gone to by itself.
        inputEnded: false,
        readAll: true, // everything given has been read
        settled: false, // the run is over and its last query marked, or need not be
        chosen: false, // the learner chose a query in the picker
        shown: new AlignmentWindow(), // the query and step shown, and what of it
        playing: false, // the steps go by at `pace` ms each (0: the whole search in about ten seconds)
        pace,
        played: 0, // steps shown since play started
        playSays: '', // what a screen reader is told of play
        // Where the view itself last scrolled the rows' list, in px: a
        // scroll event there is its own, not the learner's.
        listScrolledTo: null,
    };
}

// The program was started again: nothing read, the pace kept.
export function reset(state) {
    const { shown, pace } = state;
    Object.assign(state, createViewState(pace), { shown });
    shown.show(null);
}

// More output was given; ended and inputEnded tell how the run stands.
export function outputGiven(state, { ended, inputEnded }) {
    state.ended = ended;
    state.inputEnded = inputEnded;
    state.readAll = false;
}

// Some of it was read: queries are all those read so far.
export function outputRead(state, queries, readAll) {
    state.queries = queries;
    state.readAll = readAll;
    settle(state);
}

// The queries read are offered; a new one of the learner's is shown, and
// stops play, as their choosing one does.
export function listQueries(state) {
    const qs = state.queries;
    if (state.offered === qs.length) return;
    state.offered = qs.length;
    followLearner(state);
    settle(state);
}

// The learner's queries are those offered, but for the last once the input
// has ended, which may be one made on the preset words.
function followLearner(state) {
    const learners = state.inputEnded ? state.offered - 1 : state.offered;
    if (learners <= state.goneTo) return;
    state.goneTo = learners;
    halt(state);
    show(state, learners - 1);
}

// Once the run is over and all of it offered, the query made after the
// input ended is marked as such; it is shown only when there is no other.
function settle(state) {
    const qs = state.queries;
    if (state.settled || !state.ended || !state.readAll || state.offered !== qs.length) return;
    state.settled = true;
    // A run stopped, not out of input: its last query is the learner's too.
    followLearner(state);
    if (!state.inputEnded || qs.length === 0) return;
    qs.at(-1).afterEnd = true;
    if (!state.shown.query) show(state, qs.length - 1);
}

function show(state, index) {
    state.shown.show(state.queries[index] ?? null);
}

// Play stops, and what was said of it gives way to `says`.
function halt(state, says = '') {
    state.playing = false;
    state.playSays = says;
}

export function choose(state, index) {
    halt(state);
    state.chosen = true;
    show(state, index);
}

// A step by hand (see AlignmentWindow.stepAfter); it stops play.
export function goTo(state, move) {
    halt(state);
    state.shown.goTo(move);
}

export function togglePlay(state) {
    const { shown } = state;
    const q = shown.query;
    if (state.playing) return halt(state, words.stopSentence(q, shown.at, false));
    if (!q || q.rowCount === 0 || !(steps.stepTotal(q) > 0)) return;
    // From the step shown; from the first when all are shown or the last is.
    const last = steps.lastStep(q);
    const here = shown.at;
    shown.goToStep(here && !sameStep(here, last) ? here : steps.firstStep(q));
    // One comparison: shown, with nothing to play.
    if (sameStep(shown.at, last)) return;
    state.playing = true;
    state.played = 0;
    state.playSays = words.playSentence(q, shown.at);
}

const sameStep = (a, b) => a.row === b.row && a.made === b.made;

// The timer's period while playing, in ms.
export function playPeriod(state) {
    const q = state.shown.query;
    return playTick(state.pace, q ? steps.stepTotal(q) : 0).ms;
}

// One tick of play: a step, or at the fastest pace as many as make the
// whole search last about ten seconds. While playing, a screen reader is
// told the step in brief once every two seconds at most, and where play stopped.
export function playStep(state) {
    if (!state.playing) return;
    const { shown } = state;
    const q = shown.query;
    const { ms, per } = playTick(state.pace, steps.stepTotal(q));
    const here = shown.at;
    shown.goToStep(
        per === 1
            ? steps.nextStep(q, here)
            : steps.stepAt(q, Math.min(Number(steps.stepTotal(q)), Number(steps.stepNumber(q, here)) + per)),
    );
    state.played++;
    if (sameStep(shown.at, steps.lastStep(q))) halt(state, words.stopSentence(q, shown.at, true));
    else if (state.played % sayEvery(ms) === 0) state.playSays = words.playSentence(q, shown.at);
}

export function setPace(state, ms) {
    state.pace = ms;
}

export function pan(state, by) {
    state.shown.pan(by);
}

export function panTo(state, left) {
    state.shown.panTo(left);
}

// The rows on screen from alignment `top` on, as the learner scrolls.
export function scrollTo(state, top) {
    state.listScrolledTo = null;
    state.shown.scroll(top - state.shown.top);
}

// The view scrolled the rows' list to px.
export function listScrolled(state, px) {
    state.listScrolledTo = px;
}

// The room on screen: rows and columns. With `keepStep`, the step's row and
// bytes stay on screen (as when the panel's width changed).
export function resize(state, rows, columns, { keepStep = false } = {}) {
    const { shown } = state;
    shown.resize(rows, columns);
    if (keepStep && shown.query && shown.step !== null) shown.follow();
}
