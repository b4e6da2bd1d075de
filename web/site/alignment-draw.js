// SPDX-License-Identifier: MIT
// Draws the alignment view's state (alignment-state.js) into its parts
// (alignment-parts.js): the picker, the sentences, the play controls, and
// of the query shown only the rows and bytes on screen. The rows' list
// scrolls natively: a spacer gives it the scroll range of every row, and
// the rows drawn stay in view at its top.
import { formatCount as fmt } from './bytes.js';
import { alignmentRow, patternCells, rulerCells, textCells } from './alignment-cells.js';
import { stepNumber } from './alignment-steps.js';
import * as words from './alignment-words.js';
import { el } from './dom.js';

const PICKER_LIMIT = 500; // latest queries offered for choosing again

// The root's data attributes say what it shows, for tests and styles;
// each is set only when it changes.
function mark(root, name, value) {
    if (root.dataset[name] !== value) root.dataset[name] = value;
}

// What the reading is at: busy, and the query not yet read whole.
export function drawReading(root, ui, state, reader) {
    mark(root, 'busy', reader.busy ? 'yes' : 'no');
    const p = reader.pending;
    ui.progress.hidden = !p;
    if (p) ui.progress.textContent = words.progressSentence(p, state.ended);
}

// Everything else. at.idPrefix: the start of the rows' ids; at.fit(): sizes
// the state to the room on screen, and returns a row's height.
export function drawView(root, ui, state, at) {
    const { win } = state;
    const q = win.query;
    mark(root, 'queries', String(state.listed));
    mark(root, 'selected', q ? String(q.index) : '');
    mark(root, 'step', win.step === null ? 'all' : String(win.step));
    mark(root, 'comparison', win.step === null ? '' : String(stepNumber(q, win.at)));
    drawPicker(ui, state);
    drawPlay(root, ui, state);
    if (!q) {
        ui.status.textContent =
            'No query yet: the alignments of each search are drawn here once the program reports it.';
        for (const part of [ui.check, ui.steps, ui.grid, ui.legend, ui.keys]) part.hidden = true;
        ui.detail.textContent = '';
        return;
    }
    drawQuery(root, ui, q);
    // The room on screen, measured now that the grid is laid out.
    const rowPx = at.fit();
    drawCells(ui, win, at.idPrefix, rowPx);
    drawControls(ui, win);
    ui.detail.textContent = words.stepSentence(q, win.at);
}

// The latest PICKER_LIMIT queries, the one shown selected; options are
// added as queries come, never all made again.
function drawPicker(ui, state) {
    const { select } = ui;
    let have = select.options.length === 0 ? 0 : Number(select.lastElementChild.value) + 1;
    if (state.listed < have) {
        // A new run.
        select.replaceChildren();
        have = 0;
    }
    const options = [];
    for (let k = Math.max(have, state.listed - PICKER_LIMIT); k < state.listed; k++)
        options.push(el('option', { value: k }, words.queryLabel(state.queries[k])));
    select.append(...options);
    while (select.options.length > PICKER_LIMIT) select.options[0].remove();
    const last = state.queries[state.listed - 1];
    if (last?.afterEnd) select.lastElementChild.textContent = words.queryLabel(last);
    select.disabled = state.listed === 0;
    ui.picker.hidden = state.listed === 0;
    const q = state.win.query;
    if (q) select.value = String(q.index);
}

// While playing, the detail line is not read out at every step; what is
// said of play is.
function drawPlay(root, ui, state) {
    mark(root, 'playing', state.playing ? 'yes' : 'no');
    ui.playButton.textContent = state.playing ? 'Pause' : 'Play';
    ui.detail.setAttribute('aria-live', state.playing ? 'off' : 'polite');
    ui.playSays.textContent = state.said;
    ui.pace.value = String(state.pace);
}

function drawQuery(root, ui, q) {
    const rows = q.rowCount;
    ui.status.textContent = words.querySentence(q);
    ui.check.hidden = false;
    ui.check.classList.toggle('av-problem', !q.agrees);
    ui.check.textContent = words.checkSentence(q);
    ui.grid.hidden = false;
    for (const part of [ui.legend, ui.keys, ui.steps, ui.list]) part.hidden = rows === 0;
    ui.header.classList.toggle('av-bare', rows === 0);
    ui.patRow.hidden = rows !== 0;
    // The digits each column needs; the style sheet adds room for its head.
    root.style.setProperty('--av-pos-d', `${fmt(Math.max(0, rows - 1)).length + 2}ch`);
    root.style.setProperty('--av-matched-d', `${fmt(q.pattern.length).length + 1}ch`);
    root.style.setProperty('--av-count-d', `${fmt(q.total).length + 1}ch`);
}

function drawCells(ui, win, idPrefix, rowPx) {
    const { query: q, at: step, top, left: from } = win;
    const to = Math.min(q.text.length, from + win.columns);
    ui.textSays.textContent = words.textSentence(q);
    ui.ruler.replaceChildren(...rulerCells(from, to));
    ui.textCells.replaceChildren(...textCells(q, from, to, step));
    // No alignment fits: the pattern is shown whole beneath the text.
    if (q.rowCount === 0) ui.patCells.replaceChildren(...patternCells(q, from, win.columns));
    const rows = [];
    for (let i = top; i < Math.min(q.rowCount, top + win.rows); i++) {
        rows.push(alignmentRow(q, i, from, to, { step, idPrefix }));
    }
    ui.rows.replaceChildren(...rows);
    if (step === null) ui.list.removeAttribute('aria-activedescendant');
    else ui.list.setAttribute('aria-activedescendant', `${idPrefix}${step.row}`);
    ui.window.textContent = words.windowSentence(q, { top, rows: win.rows, from, to });
    drawScroll(ui, win, rowPx);
}

// The list as tall as its rows on screen, and scrolled to the top row,
// unless the learner's scrolling already put it there.
function drawScroll(ui, win, rowPx) {
    const shown = Math.min(win.rows, win.query.rowCount);
    ui.list.style.height = `${shown * rowPx}px`;
    ui.rows.style.height = `${shown * rowPx}px`;
    ui.spacer.style.height = `${win.scrollRange(rowPx)}px`;
    if (win.topAt(ui.list.scrollTop, rowPx) === win.top) return;
    ui.list.scrollTop = win.scrolledPx(rowPx);
    // Where the engine put it, in whole device pixels: a scroll event from
    // there is the view's own, not the learner's.
    ui.scrolledTo = ui.list.scrollTop;
}

function drawControls(ui, win) {
    const n = win.width;
    const { left, columns, query: q } = win;
    const to = Math.min(n, left + columns);
    ui.pan.hidden = n <= columns;
    ui.panRange.max = String(Math.max(0, n - columns));
    ui.panRange.value = String(left);
    ui.panRange.setAttribute('aria-valuetext', `bytes ${fmt(left)} to ${fmt(Math.max(left, to - 1))} of ${fmt(n)}`);
    const at = win.step ?? win.top;
    ui.goto.max = String(Math.max(0, q.rowCount - 1));
    ui.goto.value = String(at);
    ui.goto.setAttribute('aria-valuetext', `alignment ${fmt(at)}, of alignments 0 to ${fmt(q.rowCount - 1)}`);
    ui.allButton.setAttribute('aria-pressed', String(win.step === null));
}
