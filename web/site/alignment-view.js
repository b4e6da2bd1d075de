// SPDX-License-Identifier: MIT
// The alignment view: the text as a row of cells, one per byte, and beneath
// it one row for every alignment the program tried, drawn from the bytes the
// program wrote (see transcript.js). Only the rows and the bytes that fit on
// screen are in the document, so a query of 600,000 alignments over a
// 600,000-byte text costs no more to show than one of four.
//
// What it shows is one plain state (alignment-state.js), changed by the
// run's output as alignment-reader.js reads it, by the learner's moves
// (alignment-input.js) and by play's timer (alignment-play.js), and drawn
// after each change (alignment-draw.js). Whenever another query is shown,
// or none, the container gets a `queryshown` event.
import { listenToLearner } from './alignment-input.js';
import { buildAlignmentParts } from './alignment-parts.js';
import { drawReading, drawView } from './alignment-draw.js';
import { DEFAULT_PACE, REDUCED_MOTION_PACE, createPlayer } from './alignment-play.js';
import { createReader } from './alignment-reader.js';
import * as moves from './alignment-state.js';

const MAX_ROWS = 14; // alignment rows on screen at most

let instances = 0;

// No change: the state drawn as it is.
const same = () => {};

export function createAlignmentView(container) {
    const idPrefix = `av${++instances}-r`;
    const { root, ui } = buildAlignmentParts();
    container.replaceChildren(root);
    const reduced = matchMedia('(prefers-reduced-motion: reduce)').matches;
    const state = moves.createViewState(reduced ? REDUCED_MOTION_PACE : DEFAULT_PACE);
    const screen = measureScreen(ui, state);
    let reader = null;
    let shown = null; // the query last told of
    function render() {
        drawView(root, ui, state, { idPrefix, fit: screen.fit });
        drawReading(root, ui, state, reader);
        if (state.win.query === shown) return;
        shown = state.win.query;
        container.dispatchEvent(new CustomEvent('queryshown', { detail: shown }));
    }
    const { act, player } = inStep(state, render, () => reveal(root, ui));
    reader = createReader({
        onRead(queries, readAll) {
            const settled = state.settled;
            moves.outputRead(state, queries, readAll);
            if (state.settled !== settled) act(same);
            else drawReading(root, ui, state, reader);
        },
        onQueries: () => act(moves.listQueries),
    });
    // The learner's moves bring the step into sight.
    const move = (...args) => {
        act(...args);
        reveal(root, ui);
    };
    listenToLearner(root, ui, { state, act: move, rowPx: screen.rowPx });
    const resized = watchWidth(root, () => {
        screen.forget();
        if (state.win.query) screen.fit({ keepStep: true });
        render();
    });
    act(same);
    return handle({ state, reader, act, player, resized, redraw: () => drawReading(root, ui, state, reader) });
}

// act(move, ...args) makes a move of alignment-state.js, draws the state
// with render(), and keeps play's timer in step with it; each step of play
// is drawn, then shown().
function inStep(state, render, shown) {
    const player = createPlayer(() => {
        moves.playStep(state);
        render();
        shown();
        return state.playing;
    });
    function act(move, ...args) {
        move(state, ...args);
        render();
        const period = moves.playPeriod(state);
        if (player.pace !== period) player.setPace(period);
        if (!state.playing) player.stop();
        else if (!player.playing) player.start();
    }
    return { act, player };
}

// Scrolls the page so that the step's row, and the sentence on it, are in
// the window, unless the learner is typing elsewhere (in the terminal).
function reveal(root, ui) {
    const focus = document.activeElement;
    if (focus && focus !== document.body && !root.contains(focus)) return;
    const row = ui.rows.querySelector('.av-current') ?? ui.rows.firstElementChild;
    if (!row) return;
    const box = row.getBoundingClientRect();
    const top = ui.steps.hidden ? box.top : Math.min(box.top, ui.detail.getBoundingClientRect().top);
    const margin = 8;
    const room = window.innerHeight - margin;
    if (top >= margin && box.bottom <= room) return;
    // Where the sentence and the row do not fit together, the row alone.
    const from = box.bottom - top <= room - margin ? top : box.top;
    window.scrollBy(0, from < margin ? from - margin : box.bottom - room);
}

// What the page holds of the view.
function handle({ state, reader, act, player, resized, redraw }) {
    return {
        // The query shown, or null.
        get query() {
            return state.win.query;
        },
        // bytes: the whole output of the run so far; it only grows.
        update(bytes, { ended = false, inputEnded = false } = {}) {
            moves.outputGiven(state, { ended, inputEnded });
            reader.give(bytes);
            redraw();
        },
        // The program was started again: a new session.
        reset() {
            reader.reset();
            act(moves.reset);
        },
        // The view is done with: play stops, with its timer, and the view no
        // longer watches its size.
        dispose() {
            player.stop();
            resized.disconnect();
        },
    };
}

// The sizes of a cell and a row, measured once laid out, and the room for
// rows and bytes in the space the page gives the view. fit() resizes the
// state to it, and returns a row's height.
function measureScreen(ui, state) {
    let metrics = null; // { cell, row } in px
    const rowPx = () => metrics?.row ?? 28;
    function fit({ keepStep = false } = {}) {
        if (!metrics) {
            const cell = ui.probeCell.getBoundingClientRect().width;
            const row = ui.probeRow.getBoundingClientRect().height;
            metrics = cell > 0 && row > 0 ? { cell, row } : null;
        }
        const cellPx = metrics ? metrics.cell : 20;
        const columns = Math.max(1, Math.floor(ui.textCells.getBoundingClientRect().width / cellPx) || 40);
        const fitRows = Math.floor((window.innerHeight * 0.5) / rowPx());
        const rows = Math.max(1, Math.min(state.win.query.rowCount, MAX_ROWS, fitRows));
        moves.resize(state, rows, columns, { keepStep });
        return rowPx();
    }
    return { fit, rowPx, forget: () => (metrics = null) };
}

// Calls changed() when the element's width changes.
function watchWidth(element, changed) {
    let width = 0;
    const observer = new ResizeObserver(() => {
        const w = element.getBoundingClientRect().width;
        if (w === width) return;
        width = w;
        changed();
    });
    observer.observe(element);
    return observer;
}
