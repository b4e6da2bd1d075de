// SPDX-License-Identifier: MIT
// The alignment view: the text as a row of cells, one per byte, and beneath
// it one row for every alignment the program tried, drawn from the bytes the
// program wrote (see transcript.js). Only the rows and the bytes that fit on
// screen are in the document, so a query of 600,000 alignments over a
// 600,000-byte text costs no more to show than one of four. Here the view
// reads the output and draws what is on screen; its parts are built in
// alignment-parts.js, its cells in alignment-cells.js, its sentences in
// alignment-words.js; what is on screen is alignment-window.js's to say,
// alignment-input.js takes the learner's moves, and alignment-play.js paces
// play.
import { formatCount as fmt } from './bytes.js';
import { alignmentRow, patternCells, rulerCells, textCells } from './alignment-cells.js';
import { listenToLearner } from './alignment-input.js';
import { buildAlignmentParts } from './alignment-parts.js';
import { DEFAULT_PACE, REDUCED_MOTION_PACE, createPlayer, playFrom, sayEvery } from './alignment-play.js';
import { AlignmentWindow } from './alignment-window.js';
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
    // The run ended as its input ran out: its last query was made on the
    // preset words. Until the run is over, new queries are not jumped to,
    // as the last may be that one.
    let inputEnded = false;
    let settled = false; // the last query has been marked, or need not be
    let chosen = false; // the learner chose a query since the input ended
    let readAll = false; // everything given has been read
    let working = false; // a reading task is scheduled
    let drawing = false; // a task to draw new queries is scheduled
    let shownQueries = 0; // queries already in the picker
    const win = new AlignmentWindow(); // the query shown, and what of it
    let metrics = null; // { cell, row } in px, measured once laid out
    let playing = false; // the alignments go by at the learner's pace
    let played = 0; // steps shown since play started
    const player = createPlayer(playStep);
    player.setPace(matchMedia('(prefers-reduced-motion: reduce)').matches ? REDUCED_MOTION_PACE : DEFAULT_PACE);
    ui.pace.value = String(player.pace);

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
        readAll = done;
        if (!done) schedule();
        else settle();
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
        ui.picker.hidden = false;
        // A query being played goes on: the new one waits in the picker.
        if ((ended || !inputEnded) && !playing) show(qs.length - 1);
        else root.dataset.queries = String(qs.length);
        settle();
    }

    // Once the run is over and all of it drawn: the query made after the
    // input ended is marked as such, and the view goes back to the
    // learner's last query, unless they have chosen one since.
    function settle() {
        const qs = parser.queries;
        if (settled || !ended || !readAll || shownQueries !== qs.length) return;
        settled = true;
        if (!inputEnded || qs.length === 0) return;
        const last = qs.at(-1);
        last.afterEnd = true;
        const option = ui.select.querySelector(`option[value="${last.index}"]`);
        if (option) option.textContent = words.queryLabel(last);
        if (!chosen && !playing) show(Math.max(0, qs.length - 2));
        else render();
    }

    function showProgress() {
        const p = parser.pending;
        ui.progress.hidden = !p;
        if (p) ui.progress.textContent = words.progressSentence(p, ended);
    }

    // --- playing -----------------------------------------------------------

    // While playing, the detail line is not read out at every step: a
    // screen reader is told the step in brief once every SAY_MS at most,
    // and where play stopped (see alignment-play.js).
    function setPlaying(on, said = '') {
        playing = on;
        if (!on) player.stop();
        root.dataset.playing = on ? 'yes' : 'no';
        ui.playButton.textContent = on ? 'Pause' : 'Play';
        ui.detail.setAttribute('aria-live', on ? 'off' : 'polite');
        ui.playSays.textContent = said;
    }

    function startPlay() {
        const q = win.query;
        if (!q || q.rowCount === 0) return;
        win.goTo(playFrom(win.step, q.rowCount));
        // One alignment: shown, with nothing to play.
        if (win.step < q.rowCount - 1) {
            played = 0;
            setPlaying(true, words.playSentence(q, win.step));
            player.start();
        }
        render();
    }

    // One step of play; false once it has stopped at the last alignment.
    function playStep() {
        const q = win.query;
        win.goTo(win.step + 1);
        played++;
        render();
        if (win.step >= q.rowCount - 1) {
            setPlaying(false, words.stopSentence(q, win.step, true));
            return false;
        }
        if (played % sayEvery(player.pace) === 0) ui.playSays.textContent = words.playSentence(q, win.step);
        return true;
    }

    // Play stops when the learner takes over; the detail line then speaks,
    // and what was said of play is gone.
    function stopPlay() {
        if (playing) setPlaying(false);
        else ui.playSays.textContent = '';
    }

    // --- choosing and stepping -------------------------------------------

    function show(index) {
        win.show(parser.queries[index] ?? null);
        ui.select.value = String(index);
        render();
    }

    const view = {
        window: win,
        rowPx,
        choose(index) {
            stopPlay();
            chosen = true;
            show(index);
        },
        goTo(move) {
            stopPlay();
            if (win.goTo(move)) render();
        },
        togglePlay() {
            if (!playing) startPlay();
            else setPlaying(false, words.stopSentence(win.query, win.step, false));
        },
        setPace(ms) {
            player.setPace(ms);
        },
        pan(by) {
            win.pan(by);
            render();
        },
        panTo(left) {
            win.panTo(left);
            render();
        },
        scroll(by) {
            if (!win.scroll(by)) return false;
            render();
            return true;
        },
    };

    // --- drawing ---------------------------------------------------------

    function render() {
        const q = win.query;
        root.dataset.queries = String(parser.queries.length);
        root.dataset.selected = q ? String(q.index) : '';
        root.dataset.step = win.step === null ? 'all' : String(win.step);
        if (!q) {
            ui.status.textContent =
                'No query yet: the alignments of each search are drawn here once the program reports it.';
            for (const part of [ui.check, ui.steps, ui.grid, ui.legend, ui.keys]) part.hidden = true;
            ui.detail.textContent = '';
            return;
        }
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
        layout();
        drawCells(q);
        drawControls(q);
        ui.detail.textContent = words.stepSentence(q, win.step);
    }

    // Room for bytes and rows in the space the page gives the view.
    function layout() {
        if (!metrics) measure();
        const cellPx = metrics ? metrics.cell : 20;
        const columns = Math.max(1, Math.floor(ui.textCells.getBoundingClientRect().width / cellPx) || 40);
        const fit = Math.floor((window.innerHeight * 0.5) / rowPx());
        const rows = Math.max(1, Math.min(win.query.rowCount, MAX_ROWS, fit));
        ui.list.style.height = `${rows * rowPx()}px`;
        win.resize(rows, columns);
    }

    function drawCells(q) {
        const { step, top, left: from } = win;
        const to = Math.min(q.text.length, from + win.columns);
        ui.textSays.textContent = words.textSentence(q);
        ui.ruler.replaceChildren(...rulerCells(from, to));
        ui.textCells.replaceChildren(...textCells(q, from, to, step === null ? null : q.row(step)));
        // No alignment fits: the pattern is shown whole beneath the text.
        if (q.rowCount === 0) ui.patCells.replaceChildren(...patternCells(q, from, win.columns));
        const rows = [];
        for (let i = top; i < Math.min(q.rowCount, top + win.rows); i++) {
            rows.push(alignmentRow(q, i, from, to, { current: i === step, idPrefix }));
        }
        ui.list.replaceChildren(...rows);
        if (step === null) ui.list.removeAttribute('aria-activedescendant');
        else ui.list.setAttribute('aria-activedescendant', `${idPrefix}${step}`);
        ui.window.textContent = words.windowSentence(q, { top, rows: win.rows, from, to });
    }

    function drawControls(q) {
        const n = win.width;
        const { left, columns } = win;
        const to = Math.min(n, left + columns);
        ui.pan.hidden = n <= columns;
        ui.panRange.max = String(Math.max(0, n - columns));
        ui.panRange.value = String(left);
        ui.panRange.setAttribute('aria-valuetext', `bytes ${fmt(left)} to ${fmt(Math.max(left, to - 1))} of ${fmt(n)}`);
        const at = win.step ?? win.top;
        ui.goto.max = String(Math.max(0, q.rowCount - 1));
        ui.goto.value = String(at);
        ui.goto.setAttribute('aria-valuetext', `position ${fmt(at)}, alignment ${fmt(at + 1)} of ${fmt(q.rowCount)}`);
        ui.allButton.setAttribute('aria-pressed', String(win.step === null));
    }

    listenToLearner(root, ui, view);

    let width = 0;
    const resized = new ResizeObserver(() => {
        const w = root.getBoundingClientRect().width;
        if (w === width) return;
        width = w;
        metrics = null;
        if (!win.query) return;
        // The columns that fit have changed: keep the step's bytes on screen.
        if (win.step !== null) {
            layout();
            win.follow();
        }
        render();
    });
    resized.observe(root);

    setPlaying(false);
    render();

    return {
        // The query shown, or null.
        get query() {
            return win.query;
        },
        // bytes: the whole output of the run so far; it only grows.
        update(bytes, { ended: end = false, inputEnded: ranOut = false } = {}) {
            latest = bytes;
            ended = end;
            inputEnded = ranOut;
            readAll = false;
            schedule();
        },
        // The program was started again: a new session.
        reset() {
            stopPlay();
            parser = new TranscriptParser();
            latest = new Uint8Array(0);
            ended = false;
            inputEnded = false;
            settled = false;
            chosen = false;
            ui.picker.hidden = true;
            shownQueries = 0;
            ui.select.replaceChildren();
            ui.select.disabled = true;
            win.show(null);
            showProgress();
            render();
        },
        // The view is done with: play stops, with its timer, and the view no
        // longer watches its size.
        dispose() {
            stopPlay();
            resized.disconnect();
        },
    };
}
