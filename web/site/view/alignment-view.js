// SPDX-License-Identifier: MIT
// The alignment view: the text as a row of cells, one per byte, and beneath
// it one row for every alignment the program tried, drawn from the bytes the
// program wrote (see transcript.js). Only the rows and the bytes that fit on
// screen are in the document, so a query of 600,000 alignments over a
// 600,000-byte text costs no more to show than one of four.
//
// What it shows is one plain state (alignment-state.js), changed here
// alone, by the moves of that file: the run's output as
// alignment-reader.js reads it, the learner's moves (alignment-input.js),
// play's timer (alignment-play.js), and the room on screen as measured.
// After each change it is drawn (alignment-draw.js), and drawing only reads
// it. Whenever another query is shown, or none, the container gets a
// `queryshown` event.
import { listenToLearner } from './alignment-input.js';
import { buildAlignmentParts } from './alignment-parts.js';
import { drawQueryParts, drawReading, drawRows } from './alignment-draw.js';
import { DEFAULT_PACE, REDUCED_MOTION_PACE, createPlayer } from './alignment-play.js';
import { createReader } from './alignment-reader.js';
import * as moves from './alignment-state.js';

const MAX_ROWS = 14; // alignment rows on screen at most

let instances = 0;

// The moves of the output's reading.
const READING = new Set([moves.outputGiven, moves.outputRead]);

export function createAlignmentView(container) {
    const idPrefix = `av${++instances}-r`;
    const { root, ui } = buildAlignmentParts();
    container.replaceChildren(root);
    const reduced = matchMedia('(prefers-reduced-motion: reduce)').matches;
    const state = moves.createViewState(reduced ? REDUCED_MOTION_PACE : DEFAULT_PACE);
    const screen = measureScreen(ui);
    let toldOf = null; // the query last told of

    // The one place where the state changes.
    const change = (move, ...args) => move(state, ...args);

    function render() {
        if (drawQueryParts(root, ui, state)) {
            // The room on screen, measured now that the grid is laid out.
            change(moves.resize, screen.rows(state.shown.query.rowCount), screen.columns(state.shown.query));
            const scrolledTo = drawRows(ui, state, idPrefix, screen.rowPx());
            if (scrolledTo !== null) change(moves.listScrolled, scrolledTo);
        }
        drawReading(root, ui, state, reader);
        if (state.shown.query === toldOf) return;
        toldOf = state.shown.query;
        container.dispatchEvent(new CustomEvent('queryshown', { detail: toldOf }));
    }

    // Each tick of play: a step, drawn and brought into sight; the timer
    // goes on while it plays.
    const player = createPlayer(() => {
        change(moves.playStep);
        render();
        reveal(root, ui);
        return state.playing;
    });

    // A move of alignment-state.js, then what it changed drawn, and play's
    // timer kept in step. The output's moves change what is shown only
    // when they settle the run; else they redraw the reading's progress.
    function act(move, ...args) {
        const settled = state.settled;
        change(move, ...args);
        if (READING.has(move) && state.settled === settled) drawReading(root, ui, state, reader);
        else render();
        const period = moves.playPeriod(state);
        if (player.pace !== period) player.setPace(period);
        if (!state.playing) player.stop();
        else if (!player.playing) player.start();
    }

    const reader = createReader({
        onRead: (queries, readAll) => act(moves.outputRead, queries, readAll),
        onQueries: () => act(moves.listQueries),
    });
    // The learner's moves to another step bring it into sight.
    listenToLearner(root, ui, {
        state,
        act: (...args) => {
            const { step, made } = state.shown;
            act(...args);
            if (state.shown.step !== step || state.shown.made !== made) reveal(root, ui);
        },
        rowPx: screen.rowPx,
    });
    const resized = watchWidth(root, () => {
        screen.forget();
        if (state.shown.query)
            change(moves.resize, screen.rows(state.shown.query.rowCount), screen.columns(state.shown.query), {
                keepStep: true,
            });
        render();
    });
    render();
    return {
        // The query shown, or null.
        get query() {
            return state.shown.query;
        },
        // bytes: the whole output of the run so far; it only grows.
        update(bytes, { ended = false, inputEnded = false } = {}) {
            act(moves.outputGiven, { ended, inputEnded });
            reader.give(bytes);
            drawReading(root, ui, state, reader);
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

// The sizes of a cell and a row, measured once laid out, and the room for
// rows and bytes in the space the page gives the view.
function measureScreen(ui) {
    let metrics = null; // { cell, row } in px
    let measured = null; // { query, columns }
    const rowPx = () => metrics?.row ?? 28;
    function measure() {
        if (metrics) return;
        const cell = ui.probeCell.getBoundingClientRect().width;
        const row = ui.probeRow.getBoundingClientRect().height;
        metrics = cell > 0 && row > 0 ? { cell, row } : null;
    }
    return {
        rowPx,
        // Rows on screen for a query of `count`: half the window's height.
        rows(count) {
            measure();
            return Math.max(1, Math.min(count, MAX_ROWS, Math.floor((window.innerHeight * 0.5) / rowPx())));
        },
        // Bytes on screen for query q: measured once for each query shown
        // (its columns of digits take their own width) and panel width, so
        // that a step draws without waiting for the layout.
        columns(q) {
            if (measured?.query === q) return measured.columns;
            measure();
            const cellPx = metrics ? metrics.cell : 20;
            const columns = Math.max(1, Math.floor(ui.textCells.getBoundingClientRect().width / cellPx) || 40);
            measured = metrics ? { query: q, columns } : null;
            return columns;
        },
        forget() {
            metrics = null;
            measured = null;
        },
    };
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
