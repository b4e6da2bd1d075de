// SPDX-License-Identifier: MIT
// The alignment view: the text as a row of cells, one per byte, and beneath
// it one row for every alignment the program tried, drawn from the bytes the
// program wrote (see transcript.js). Only the rows and the bytes that fit on
// screen are in the document, so a query of 600,000 alignments over a
// 600,000-byte text costs no more to show than one of four. Its parts are
// built in alignment-parts.js, its cells in alignment-cells.js and its
// sentences in alignment-words.js; here are what it shows and the learner's
// moves through it.
import { formatCount as fmt } from './bytes.js';
import { alignmentRow, patternCells, rulerCells, textCells } from './alignment-cells.js';
import { buildAlignmentParts } from './alignment-parts.js';
import * as words from './alignment-words.js';
import { el } from './dom.js';
import { TranscriptParser } from './transcript.js';

const SLICE_MS = 8; // reading time per task, so the page keeps answering
const MAX_ROWS = 14; // alignment rows on screen at most
const PICKER_LIMIT = 500; // latest queries offered for choosing again

let instances = 0;

export function createAlignmentView(container) {
    const idPrefix = `av${++instances}-r`;
    const { root, ui } = buildAlignmentParts();
    container.replaceChildren(root);

    let parser = new TranscriptParser();
    let latest = new Uint8Array(0);
    let ended = false;
    let working = false; // a reading task is scheduled
    let drawing = false; // a task to draw new queries is scheduled
    let shownQueries = 0; // queries already in the picker
    let query = null; // the query shown
    let step = null; // the alignment stepped to, or null for all
    let top = 0; // first alignment row on screen
    let left = 0; // first byte on screen
    let metrics = null; // { cell, row } in px, measured once laid out
    let visibleRows = 1;
    let visibleCols = 1;

    // An alignment row's height: as measured, or a guess until the view is
    // laid out.
    const rowPx = () => metrics?.row ?? 28;

    function measure() {
        const cell = ui.probeCell.getBoundingClientRect().width;
        const row = ui.probeRow.getBoundingClientRect().height;
        metrics = cell > 0 && row > 0 ? { cell, row } : null;
    }

    // --- reading ---------------------------------------------------------

    function work() {
        working = false;
        const done = parser.feed(latest, { deadline: performance.now() + SLICE_MS });
        if (!done) schedule();
        if (parser.queries.length !== shownQueries && !drawing) {
            // Drawn in a task of its own, not on top of a slice of reading.
            drawing = true;
            setTimeout(() => {
                drawing = false;
                newQueries();
                busy();
            });
        }
        busy();
        showProgress();
    }

    function busy() {
        root.dataset.busy = working || drawing ? 'yes' : 'no';
    }

    function schedule() {
        if (working) return;
        working = true;
        busy();
        setTimeout(work, 0);
    }

    function newQueries() {
        const qs = parser.queries;
        if (qs.length === shownQueries) return; // reset since it was asked for
        const options = [];
        for (let k = Math.max(shownQueries, qs.length - PICKER_LIMIT); k < qs.length; k++) {
            options.push(el('option', { value: k }, words.queryLabel(qs[k])));
        }
        ui.select.append(...options);
        while (ui.select.options.length > PICKER_LIMIT) ui.select.options[0].remove();
        shownQueries = qs.length;
        ui.select.disabled = false;
        show(qs.length - 1);
    }

    function showProgress() {
        const p = parser.pending;
        ui.progress.hidden = !p;
        if (p) ui.progress.textContent = words.progressSentence(p, ended);
    }

    // --- choosing and stepping -------------------------------------------

    function show(index) {
        query = parser.queries[index] ?? null;
        step = null;
        top = 0;
        left = 0;
        ui.select.value = String(index);
        render();
    }

    // The step that a move leads to, from the one at hand (null for all).
    function stepAfter(move, here, last) {
        switch (move) {
            case 'first':
                return 0;
            case 'last':
                return last;
            case 'next':
                return here === null ? top : Math.min(last, here + 1);
            case 'prev':
                return here === null ? Math.min(last, top + visibleRows - 1) : Math.max(0, here - 1);
            case 'pagedown':
                return Math.min(last, (here ?? top) + visibleRows);
            case 'pageup':
                return Math.max(0, (here ?? top) - visibleRows);
            case 'all':
                return null;
            default:
                return Math.max(0, Math.min(last, move));
        }
    }

    function goTo(move) {
        if (!query || query.rowCount === 0) return;
        step = stepAfter(move, step, query.rowCount - 1);
        if (step !== null) follow();
        render();
    }

    // Brings the step's row on screen, and the bytes it compared: the whole
    // alignment when it fits, else the byte that differed (or the first byte
    // of a match) with as many of the matched bytes before it as fit.
    function follow() {
        if (step < top) top = step;
        if (step >= top + visibleRows) top = step - visibleRows + 1;
        const m = query.pattern.length;
        const r = query.row(step);
        const start = r.position;
        const end = start + m;
        if (start >= left && end <= left + visibleCols) return;
        if (m <= visibleCols) {
            left = start < left ? start : end - visibleCols;
        } else {
            const focus = r.found ? start : start + r.matched;
            if (focus < left || focus >= left + visibleCols)
                left = r.found ? start : focus - visibleCols + Math.min(4, visibleCols);
        }
        clampLeft();
    }

    function clampLeft() {
        left = Math.max(0, Math.min(left, (query ? query.text.length : 0) - visibleCols));
    }

    function clampTop() {
        top = Math.max(0, Math.min(top, (query ? query.rowCount : 0) - visibleRows));
    }

    function pan(by) {
        left += by;
        clampLeft();
        render();
    }

    // --- drawing ---------------------------------------------------------

    function render() {
        root.dataset.queries = String(parser.queries.length);
        root.dataset.selected = query ? String(query.index) : '';
        root.dataset.step = step === null ? 'all' : String(step);
        if (!query) {
            ui.status.textContent =
                'No query yet: the alignments of each search are drawn here once the program reports it.';
            for (const part of [ui.check, ui.steps, ui.grid, ui.legend, ui.keys]) part.hidden = true;
            ui.detail.textContent = '';
            return;
        }
        const q = query;
        const rows = q.rowCount;
        ui.status.textContent = words.querySentence(q);
        ui.check.hidden = false;
        ui.check.classList.toggle('av-problem', !q.agrees);
        ui.check.textContent = words.checkSentence(q);
        ui.grid.hidden = false;
        for (const part of [ui.legend, ui.keys, ui.steps, ui.list]) part.hidden = rows === 0;
        ui.header.classList.toggle('av-bare', rows === 0);
        ui.patRow.hidden = rows !== 0;
        root.style.setProperty('--av-pos-w', `${Math.max(8, fmt(Math.max(0, rows - 1)).length + 2)}ch`);
        root.style.setProperty('--av-matched-w', `${Math.max(7, fmt(q.pattern.length).length)}ch`);
        root.style.setProperty('--av-count-w', `${Math.max(8, fmt(q.total).length)}ch`);
        layout();
        drawCells(q, left, Math.min(q.text.length, left + visibleCols));
        drawControls(q);
        ui.detail.textContent = words.stepSentence(q, step);
    }

    // Room for bytes and rows in the space the page gives the view.
    function layout() {
        if (!metrics) measure();
        const cellPx = metrics ? metrics.cell : 20;
        visibleCols = Math.max(1, Math.floor(ui.textCells.getBoundingClientRect().width / cellPx) || 40);
        const fit = Math.floor((window.innerHeight * 0.5) / rowPx());
        visibleRows = Math.max(1, Math.min(query.rowCount, MAX_ROWS, fit));
        ui.list.style.height = `${visibleRows * rowPx()}px`;
        clampLeft();
        clampTop();
    }

    function drawCells(q, from, to) {
        ui.textSays.textContent = words.textSentence(q);
        ui.ruler.replaceChildren(...rulerCells(from, to));
        ui.textCells.replaceChildren(...textCells(q, from, to, step === null ? null : q.row(step)));
        // No alignment fits: the pattern is shown whole beneath the text.
        if (q.rowCount === 0) ui.patCells.replaceChildren(...patternCells(q, from, visibleCols));
        const rows = [];
        for (let i = top; i < Math.min(q.rowCount, top + visibleRows); i++) {
            rows.push(alignmentRow(q, i, from, to, { current: i === step, idPrefix }));
        }
        ui.list.replaceChildren(...rows);
        if (step === null) ui.list.removeAttribute('aria-activedescendant');
        else ui.list.setAttribute('aria-activedescendant', `${idPrefix}${step}`);
        ui.window.textContent = words.windowSentence(q, { top, rows: visibleRows, from, to });
    }

    function drawControls(q) {
        const n = q.text.length;
        const to = Math.min(n, left + visibleCols);
        ui.pan.hidden = n <= visibleCols;
        ui.panRange.max = String(Math.max(0, n - visibleCols));
        ui.panRange.value = String(left);
        ui.panRange.setAttribute('aria-valuetext', `bytes ${fmt(left)} to ${fmt(Math.max(left, to - 1))} of ${fmt(n)}`);
        const at = step ?? top;
        ui.goto.max = String(Math.max(0, q.rowCount - 1));
        ui.goto.value = String(at);
        ui.goto.setAttribute('aria-valuetext', `position ${fmt(at)}, alignment ${fmt(at + 1)} of ${fmt(q.rowCount)}`);
        ui.allButton.setAttribute('aria-pressed', String(step === null));
    }

    // --- input -----------------------------------------------------------

    const KEYS = {
        ArrowDown: 'next',
        ArrowUp: 'prev',
        Home: 'first',
        End: 'last',
        PageDown: 'pagedown',
        PageUp: 'pageup',
        Escape: 'all',
    };
    const screenOfBytes = () => Math.max(1, visibleCols - 4);

    root.addEventListener('click', (e) => {
        const button = e.target.closest('button');
        if (button?.dataset.go) goTo(button.dataset.go);
        else if (button?.dataset.pan) pan(Number(button.dataset.pan) * screenOfBytes());
        const row = e.target.closest('.av-row[data-row]');
        if (row) goTo(Number(row.dataset.row));
    });
    ui.select.addEventListener('change', () => show(Number(ui.select.value)));
    ui.goto.addEventListener('input', () => goTo(Number(ui.goto.value)));
    ui.panRange.addEventListener('input', () => {
        left = Number(ui.panRange.value);
        clampLeft();
        render();
    });
    root.addEventListener('keydown', (e) => {
        if (e.altKey || e.ctrlKey || e.metaKey || !query) return;
        if (e.target.closest('select, input, textarea')) return;
        if (KEYS[e.key] && query.rowCount > 0) goTo(KEYS[e.key]);
        else if (e.key === 'ArrowLeft' || e.key === 'ArrowRight')
            pan((e.key === 'ArrowLeft' ? -1 : 1) * (e.shiftKey ? screenOfBytes() : 1));
        else return;
        e.preventDefault();
    });

    let wheelRows = 0;
    ui.list.addEventListener(
        'wheel',
        (e) => {
            if (!query || query.rowCount <= visibleRows) return;
            const page = visibleRows * rowPx();
            const px = e.deltaMode === 1 ? e.deltaY * rowPx() : e.deltaMode === 2 ? e.deltaY * page : e.deltaY;
            wheelRows += px / rowPx();
            const by = Math.trunc(wheelRows);
            if (by === 0) {
                e.preventDefault();
                return;
            }
            wheelRows -= by;
            const before = top;
            top += by;
            clampTop();
            if (top === before) return; // at an end: let the page scroll
            e.preventDefault();
            render();
        },
        { passive: false },
    );

    let width = 0;
    new ResizeObserver(() => {
        const w = root.getBoundingClientRect().width;
        if (w === width) return;
        width = w;
        metrics = null;
        if (!query) return;
        // The columns that fit have changed: keep the step's bytes on screen.
        if (step !== null) {
            layout();
            follow();
        }
        render();
    }).observe(root);

    render();

    return {
        // bytes: the whole output of the run so far; it only grows.
        update(bytes, { ended: end = false } = {}) {
            latest = bytes;
            ended = end;
            schedule();
        },
        // The program was started again: a new session.
        reset() {
            parser = new TranscriptParser();
            latest = new Uint8Array(0);
            ended = false;
            shownQueries = 0;
            ui.select.replaceChildren();
            ui.select.disabled = true;
            query = null;
            step = null;
            showProgress();
            render();
        },
    };
}
