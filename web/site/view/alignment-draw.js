// SPDX-License-Identifier: MIT
// Draws the alignment view's state (alignment-state.js) into its parts
// (alignment-parts.js): the picker, the sentences, the play controls, and
// of the query shown only the rows and bytes on screen. The rows' list
// scrolls natively: a spacer gives it the scroll range of every row, and
// the rows drawn stay in view at its top.
import { formatCount } from '../bytes.js';
import { alignmentRow, patternCells, rulerCells, textCells } from './alignment-cells.js';
import { stepNumber } from './alignment-steps.js';
import * as words from './alignment-words.js';
import { el } from './dom.js';

const PICKER_LIMIT = 500; // latest queries offered for choosing again

// The root's data attributes say what it shows, for tests and styles;
// each is set only when it changes.
function setData(root, name, value) {
    if (root.dataset[name] !== value) root.dataset[name] = value;
}

// What the reading is at: busy, and the query not yet read whole.
export function drawReading(root, ui, state, reader) {
    setData(root, 'busy', reader.busy ? 'yes' : 'no');
    const p = reader.pending;
    ui.progress.hidden = !p;
    if (p) ui.progress.textContent = words.progressSentence(p, state.ended);
}

// The picker, play and, of the query shown, its sentences; returns
// whether there is a query, whose rows drawRows() then draws once the room
// for them is measured.
export function drawQueryParts(root, ui, state) {
    const { shown } = state;
    const q = shown.query;
    setData(root, 'queries', String(state.offered));
    setData(root, 'selected', q ? String(q.index) : '');
    setData(root, 'step', shown.step === null ? 'all' : String(shown.step));
    setData(root, 'comparison', shown.step === null ? '' : String(stepNumber(q, shown.at)));
    drawPicker(ui, state);
    drawPlay(root, ui, state);
    if (!q) {
        ui.status.textContent =
            'No query yet: the alignments of each search are drawn here once the program reports it.';
        for (const part of [ui.check, ui.steps, ui.grid, ui.legend, ui.keys]) part.hidden = true;
        ui.detail.textContent = '';
        return false;
    }
    drawQuery(root, ui, q);
    return true;
}

// The rows and bytes on screen, rows of rowPx, their controls and the
// step's sentence; the rows' ids start with idPrefix. Returns where the
// list was scrolled to, or null when it was left as it was.
export function drawRows(ui, state, idPrefix, rowPx) {
    const { shown } = state;
    const scrolledTo = drawCells(ui, shown, idPrefix, rowPx);
    drawControls(ui, shown);
    ui.detail.textContent = words.stepSentence(shown.query, shown.at);
    return scrolledTo;
}

// The latest PICKER_LIMIT queries, the one shown selected; options are
// added as queries come, never all made again.
function drawPicker(ui, state) {
    const { select } = ui;
    let have = select.options.length === 0 ? 0 : Number(select.lastElementChild.value) + 1;
    if (state.offered < have) {
        // A new run.
        select.replaceChildren();
        have = 0;
    }
    const options = [];
    for (let k = Math.max(have, state.offered - PICKER_LIMIT); k < state.offered; k++)
        options.push(el('option', { value: k }, words.queryLabel(state.queries[k])));
    select.append(...options);
    while (select.options.length > PICKER_LIMIT) select.options[0].remove();
    const last = state.queries[state.offered - 1];
    if (last?.afterEnd) select.lastElementChild.textContent = words.queryLabel(last);
    select.disabled = state.offered === 0;
    ui.picker.hidden = state.offered === 0;
    const q = state.shown.query;
    if (q) select.value = String(q.index);
}

// While playing, the detail line is not read out at every step; what is
// said of play is.
function drawPlay(root, ui, state) {
    setData(root, 'playing', state.playing ? 'yes' : 'no');
    ui.playButton.textContent = state.playing ? 'Pause' : 'Play';
    ui.detail.setAttribute('aria-live', state.playing ? 'off' : 'polite');
    ui.playSays.textContent = state.playSays;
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
    root.style.setProperty('--av-pos-d', `${formatCount(Math.max(0, rows - 1)).length + 2}ch`);
    root.style.setProperty('--av-matched-d', `${formatCount(q.pattern.length).length + 1}ch`);
    root.style.setProperty('--av-count-d', `${formatCount(q.total).length + 1}ch`);
}

function drawCells(ui, shown, idPrefix, rowPx) {
    const { query: q, at: step, top, left: from } = shown;
    const to = Math.min(q.text.length, from + shown.columns);
    ui.textSays.textContent = words.textSentence(q);
    ui.ruler.replaceChildren(...rulerCells(from, to));
    ui.textCells.replaceChildren(...textCells(q, from, to, step));
    // No alignment fits: the pattern is shown whole beneath the text.
    if (q.rowCount === 0) ui.patCells.replaceChildren(...patternCells(q, from, shown.columns));
    const rows = [];
    for (let i = top; i < Math.min(q.rowCount, top + shown.rows); i++) {
        rows.push(alignmentRow(q, i, from, to, { step, idPrefix }));
    }
    ui.rows.replaceChildren(...rows);
    if (step === null) ui.list.removeAttribute('aria-activedescendant');
    else ui.list.setAttribute('aria-activedescendant', `${idPrefix}${step.row}`);
    ui.shownSays.textContent = words.windowSentence(q, { top, rows: shown.rows, from, to });
    return drawScroll(ui, shown, rowPx);
}

// The list as tall as its rows on screen, and scrolled to the top row,
// unless the learner's scrolling already put it there. Returns where the
// engine put it, in whole device pixels, or null when it was not moved.
function drawScroll(ui, shown, rowPx) {
    const rows = Math.min(shown.rows, shown.query.rowCount);
    ui.list.style.height = `${rows * rowPx}px`;
    ui.rows.style.height = `${rows * rowPx}px`;
    ui.spacer.style.height = `${shown.scrollRange(rowPx)}px`;
    if (shown.topAt(ui.list.scrollTop, rowPx) === shown.top) return null;
    ui.list.scrollTop = shown.scrolledPx(rowPx);
    return ui.list.scrollTop;
}

function drawControls(ui, shown) {
    const n = shown.width;
    const { left, columns, query: q } = shown;
    const to = Math.min(n, left + columns);
    ui.pan.hidden = n <= columns;
    ui.panRange.max = String(Math.max(0, n - columns));
    ui.panRange.value = String(left);
    ui.panRange.setAttribute(
        'aria-valuetext',
        `bytes ${formatCount(left)} to ${formatCount(Math.max(left, to - 1))} of ${formatCount(n)}`,
    );
    const at = shown.step ?? shown.top;
    ui.goto.max = String(Math.max(0, q.rowCount - 1));
    ui.goto.value = String(at);
    ui.goto.setAttribute(
        'aria-valuetext',
        `alignment ${formatCount(at)}, of alignments 0 to ${formatCount(q.rowCount - 1)}`,
    );
    ui.allButton.setAttribute('aria-pressed', String(shown.step === null));
}
