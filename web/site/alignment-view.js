// SPDX-License-Identifier: MIT
// The alignment view: the text as a row of cells, one per byte, and beneath
// it one row for every alignment the program tried, drawn from the bytes the
// program wrote (see alignment.js). Only the rows and the bytes that fit on
// screen are in the document, so a query of 600,000 alignments over a
// 600,000-byte text costs no more to show than one of four.
import { byteWord, cellText, formatCount as fmt, isPlainByte, wordText } from './bytes.js';
import { TranscriptParser } from './transcript.js';

const SLICE_MS = 8; // reading time per task, so the page keeps answering
const MAX_ROWS = 14; // alignment rows on screen at most
const PICKER_LIMIT = 500; // latest queries offered for choosing again
const RULER_EVERY = 10;

let instances = 0;

const esc = (s) => s.replace(/[&<>"]/g, (c) => ({ '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;' })[c]);

const plural = (n, one, many = `${one}s`) => `${fmt(n)} ${n === 1 ? one : many}`;

function el(tag, attrs = {}, text) {
    const e = document.createElement(tag);
    for (const [k, v] of Object.entries(attrs)) e.setAttribute(k, v);
    if (text !== undefined) e.textContent = text;
    return e;
}

export function createAlignmentView(container) {
    const uid = `av${++instances}`;
    const root = el('div', { class: 'av' });
    root.innerHTML = `
<p class="av-progress" hidden></p>
<div class="av-head">
  <label class="av-picker">Query <select class="av-query" disabled></select></label>
  <p class="av-status"></p>
</div>
<p class="av-check" hidden></p>
<div class="av-steps" role="group" aria-label="Step through the alignments" hidden>
  <button type="button" data-go="first" aria-keyshortcuts="Home">First</button>
  <button type="button" data-go="prev" aria-keyshortcuts="ArrowUp">Previous</button>
  <button type="button" data-go="next" aria-keyshortcuts="ArrowDown">Next</button>
  <button type="button" data-go="last" aria-keyshortcuts="End">Last</button>
  <button type="button" data-go="all" aria-keyshortcuts="Escape" aria-pressed="true">All</button>
  <label class="av-goto">Alignment <input type="range" min="0" max="0" value="0" class="av-goto-range"></label>
</div>
<p class="av-detail" aria-live="polite"></p>
<div class="av-grid" hidden>
  <p class="av-sr av-text-says"></p>
  <div class="av-header" aria-hidden="true">
    <span class="av-num av-pos">position</span><span class="av-num av-matched">matched</span><span class="av-num av-count">compares</span><span class="av-result"></span><span class="av-cells av-ruler"></span>
  </div>
  <div class="av-textrow" aria-hidden="true">
    <span class="av-textlabel">text</span><span class="av-cells av-text-cells"></span>
  </div>
  <div class="av-textrow av-patrow" aria-hidden="true" hidden>
    <span class="av-textlabel">pattern</span><span class="av-cells av-pat-cells"></span>
  </div>
  <div class="av-list" role="listbox" tabindex="0" aria-label="Alignments tried, in order"></div>
  <p class="av-window"></p>
  <div class="av-pan" role="group" aria-label="Bytes shown" hidden>
    <button type="button" data-pan="-1" aria-label="Earlier bytes" aria-keyshortcuts="ArrowLeft">◀</button>
    <label class="av-pan-label">First byte shown <input type="range" min="0" max="0" value="0" class="av-pan-range"></label>
    <button type="button" data-pan="1" aria-label="Later bytes" aria-keyshortcuts="ArrowRight">▶</button>
  </div>
  <div class="av-probe" aria-hidden="true"><div class="av-row"><span class="av-cells"><span class="av-cell">M</span></span></div></div>
</div>
<p class="av-legend" hidden>
  <span class="av-cell av-eq" aria-hidden="true">a</span> underlined: matched
  <span class="av-cell av-ne" aria-hidden="true">b</span> boxed and striped: differed
  <span class="av-cell av-plain" aria-hidden="true">c</span> plain: never compared
  <span class="av-cell av-text-sample av-hex" aria-hidden="true">C3</span> two hex digits: a byte that is not printable ASCII
</p>
<p class="av-keys" hidden>Keys, once the rows have focus: ↑ and ↓ step, Home and End go to the first and last alignment, Page Up and Page Down move a screen, Escape shows all, ← and → move along the bytes.</p>`;
    container.replaceChildren(root);

    const $ = (sel) => root.querySelector(sel);
    const ui = {
        select: $('.av-query'),
        status: $('.av-status'),
        progress: $('.av-progress'),
        check: $('.av-check'),
        steps: $('.av-steps'),
        goto: $('.av-goto-range'),
        detail: $('.av-detail'),
        grid: $('.av-grid'),
        textSays: $('.av-text-says'),
        header: $('.av-header'),
        patRow: $('.av-patrow'),
        patCells: $('.av-pat-cells'),
        ruler: $('.av-ruler'),
        textCells: $('.av-text-cells'),
        list: $('.av-list'),
        window: $('.av-window'),
        pan: $('.av-pan'),
        panRange: $('.av-pan-range'),
        legend: $('.av-legend'),
        keys: $('.av-keys'),
        probeRow: $('.av-probe .av-row'),
        probeCell: $('.av-probe .av-cell'),
        allButton: $('[data-go="all"]'),
    };

    let parser = new TranscriptParser();
    let latest = new Uint8Array(0);
    let ended = false;
    let working = false; // a reading task is scheduled
    let drawing = false; // a task to draw new queries is scheduled
    let shownQueries = 0; // queries already in the picker
    let sel = null; // the query shown
    let step = null; // the alignment stepped to, or null for all
    let top = 0; // first alignment row on screen
    let left = 0; // first byte on screen
    let metrics = null; // { cell, row } in px, measured once laid out
    let visibleRows = 1;
    let visibleCols = 1;

    function measure() {
        const cell = ui.probeCell.getBoundingClientRect().width;
        const row = ui.probeRow.getBoundingClientRect().height;
        metrics = cell > 0 && row > 0 ? { cell, row } : null;
    }

    // An alignment row's height: as measured, or a guess until the view is
    // laid out.
    const rowPx = () => metrics?.row ?? 28;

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
        const frag = document.createDocumentFragment();
        for (let k = Math.max(shownQueries, qs.length - PICKER_LIMIT); k < qs.length; k++) {
            frag.append(el('option', { value: String(k) }, queryLabel(qs[k])));
        }
        ui.select.append(frag);
        while (ui.select.options.length > PICKER_LIMIT) ui.select.options[0].remove();
        shownQueries = qs.length;
        ui.select.disabled = false;
        show(qs.length - 1);
    }

    function queryLabel(q) {
        const what = `${q.index + 1}. ${wordText(q.pattern, 12)} in ${wordText(q.text, 16)}`;
        if (q.unreadable) return `${what}: output not readable`;
        const outcome = q.found ? `found at ${fmt(q.offset)}` : 'no match';
        return q.agrees ? `${what}: ${outcome}` : `${what}: ${outcome}, counts disagree`;
    }

    function showProgress() {
        const p = parser.pending;
        ui.progress.hidden = !p;
        if (!p) return;
        const n = fmt(p.rowCount);
        ui.progress.textContent = ended
            ? `The program ended during query ${p.index + 1}, after ${n} alignments and before its report.`
            : `Query ${p.index + 1} is searching: ${n} alignments so far. It is drawn once the program reports it.`;
    }

    // --- choosing and stepping -------------------------------------------

    function show(index) {
        sel = parser.queries[index] ?? null;
        step = null;
        top = 0;
        left = 0;
        ui.select.value = String(index);
        render();
    }

    function goTo(target) {
        const q = sel;
        if (!q || q.rowCount === 0) return;
        const last = q.rowCount - 1;
        const here = step;
        switch (target) {
            case 'first':
                step = 0;
                break;
            case 'last':
                step = last;
                break;
            case 'next':
                step = here === null ? top : Math.min(last, here + 1);
                break;
            case 'prev':
                step = here === null ? Math.min(last, top + visibleRows - 1) : Math.max(0, here - 1);
                break;
            case 'pagedown':
                step = Math.min(last, (here ?? top) + visibleRows);
                break;
            case 'pageup':
                step = Math.max(0, (here ?? top) - visibleRows);
                break;
            case 'all':
                step = null;
                break;
            default:
                step = Math.max(0, Math.min(last, target));
        }
        if (step !== null) follow();
        render();
    }

    // Brings the step's row on screen, and the bytes it compared: the whole
    // alignment when it fits, else the byte that differed (or the first byte
    // of a match) with as many of the matched bytes before it as fit.
    function follow() {
        if (step < top) top = step;
        if (step >= top + visibleRows) top = step - visibleRows + 1;
        const q = sel;
        const m = q.pattern.length;
        const r = q.row(step);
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
        const n = sel ? sel.text.length : 0;
        left = Math.max(0, Math.min(left, n - visibleCols));
    }

    function clampTop() {
        top = Math.max(0, Math.min(top, (sel ? sel.rowCount : 0) - visibleRows));
    }

    function pan(by) {
        left += by;
        clampLeft();
        render();
    }

    // --- drawing ---------------------------------------------------------

    function render() {
        const q = sel;
        root.dataset.queries = String(parser.queries.length);
        root.dataset.selected = q ? String(q.index) : '';
        root.dataset.step = step === null ? 'all' : String(step);
        if (!q) {
            ui.status.textContent =
                'No query yet: the alignments of each search are drawn here once the program reports it.';
            for (const part of [ui.check, ui.steps, ui.grid, ui.legend, ui.keys]) part.hidden = true;
            ui.detail.textContent = '';
            return;
        }
        const m = q.pattern.length;
        const n = q.text.length;
        const rows = q.rowCount;
        ui.status.textContent =
            `Pattern ${wordText(q.pattern)} (${plural(m, 'byte')}) in text ${wordText(q.text)} (${plural(n, 'byte')}): ` +
            (q.found ? `found at ${fmt(q.offset)}` : 'no match') +
            `, ${plural(rows, 'alignment')}, ${plural(q.summary ?? 0, 'comparison')}.`;

        ui.check.hidden = false;
        ui.check.classList.toggle('av-problem', !q.agrees);
        ui.check.textContent = checkSentence(q);

        ui.grid.hidden = false;
        ui.legend.hidden = rows === 0;
        ui.keys.hidden = rows === 0;
        ui.steps.hidden = rows === 0;
        ui.list.hidden = rows === 0;
        ui.header.classList.toggle('av-bare', rows === 0);
        ui.patRow.hidden = rows !== 0;
        root.style.setProperty('--av-pos-w', `${Math.max(8, fmt(Math.max(0, rows - 1)).length + 2)}ch`);
        root.style.setProperty('--av-matched-w', `${Math.max(7, fmt(m).length)}ch`);
        root.style.setProperty('--av-count-w', `${Math.max(8, fmt(q.total).length)}ch`);

        layout();
        const from = left;
        const to = Math.min(n, left + visibleCols);
        drawText(q, from, to);
        drawRows(q, from, to);

        ui.pan.hidden = n <= visibleCols;
        ui.panRange.max = String(Math.max(0, n - visibleCols));
        ui.panRange.value = String(left);
        ui.panRange.setAttribute('aria-valuetext', `bytes ${fmt(from)} to ${fmt(Math.max(from, to - 1))} of ${fmt(n)}`);
        const rowsPart =
            rows === 0
                ? m > n
                    ? 'The pattern is longer than the text, so no alignment was tried and no comparison made.'
                    : 'No alignment to draw.'
                : rows > visibleRows
                  ? `Alignments ${fmt(top)} to ${fmt(top + visibleRows - 1)} of ${fmt(rows)} on screen`
                  : `All ${fmt(rows)} alignments on screen`;
        const bytesPart =
            rows === 0 ? '' : n > visibleCols ? `; bytes ${fmt(from)} to ${fmt(to - 1)} of ${fmt(n)}.` : '.';
        ui.window.textContent = rowsPart + bytesPart;

        ui.goto.max = String(Math.max(0, rows - 1));
        ui.goto.value = String(step ?? top);
        ui.goto.setAttribute(
            'aria-valuetext',
            `position ${fmt(step ?? top)}, alignment ${fmt((step ?? top) + 1)} of ${fmt(rows)}`,
        );
        ui.allButton.setAttribute('aria-pressed', String(step === null));
        ui.detail.textContent = describeStep(q);
    }

    // Whether the comparisons drawn add up to the program's own count.
    function checkSentence(q) {
        if (q.unreadable) return `⚠ Not as the program writes its output: ${q.unreadable}`;
        if (q.agrees)
            return `✓ The comparisons drawn add up to ${fmt(q.total)}, the count in the program's summary line.`;
        return `⚠ The comparisons drawn add up to ${fmt(q.total)}, but the program's summary line says ${fmt(q.summary)}.`;
    }

    // Room for bytes and rows in the space the page gives the view.
    function layout() {
        if (!metrics) measure();
        const cellPx = metrics ? metrics.cell : 20;
        visibleCols = Math.max(1, Math.floor(ui.textCells.getBoundingClientRect().width / cellPx) || 40);
        visibleRows = Math.max(1, Math.min(sel.rowCount, MAX_ROWS, Math.floor((window.innerHeight * 0.5) / rowPx())));
        ui.list.style.height = `${visibleRows * rowPx()}px`;
        clampLeft();
        clampTop();
    }

    function drawText(q, from, to) {
        const t = q.text;
        ui.textSays.textContent = `Text, ${fmt(t.length)} bytes: ${wordText(t, 60)}. Pattern, ${fmt(q.pattern.length)} bytes: ${wordText(q.pattern, 60)}.`;
        // In a step, the text shows the bytes that alignment compared.
        const r = step === null ? null : q.row(step);
        let ruler = '';
        let cells = '';
        for (let c = from; c < to; c++) {
            ruler +=
                c % RULER_EVERY === 0 ? `<span class="av-cell av-tick">${c}</span>` : '<span class="av-cell"></span>';
            let mark = '';
            if (r) {
                const k = c - r.position;
                if (k >= 0 && k < r.matched) mark = ' av-eq';
                else if (k === r.matched && !r.found) mark = ' av-ne';
            }
            cells += cellHtml(t[c], `av-text${mark}`);
        }
        ui.ruler.innerHTML = ruler;
        ui.textCells.innerHTML = cells;
        // No alignment fits: the pattern is shown whole beneath the text.
        if (q.rowCount === 0) {
            let pat = '';
            for (let c = from; c < Math.min(q.pattern.length, from + visibleCols); c++)
                pat += cellHtml(q.pattern[c], 'av-plain');
            ui.patCells.innerHTML = pat;
        }
    }

    function cellHtml(b, cls) {
        return `<span class="av-cell ${cls}${isPlainByte(b) ? '' : ' av-hex'}">${esc(cellText(b))}</span>`;
    }

    function drawRows(q, from, to) {
        const p = q.pattern;
        const rows = q.rowCount;
        let html = '';
        const end = Math.min(rows, top + visibleRows);
        for (let i = top; i < end; i++) {
            const r = q.row(i);
            const current = i === step;
            let cells = '';
            for (let c = from; c < to; c++) {
                const k = c - r.position;
                if (k < 0 || k >= p.length) {
                    cells += '<span class="av-cell"></span>';
                    continue;
                }
                const mark = k < r.matched ? 'av-eq' : k === r.matched && !r.found ? 'av-ne' : 'av-plain';
                cells += cellHtml(p[k], mark);
            }
            html +=
                `<div class="av-row${current ? ' av-current' : ''}${r.found ? ' av-found' : ''}" role="option" id="${uid}-r${i}"` +
                ` data-row="${i}" aria-selected="${current}" aria-setsize="${rows}" aria-posinset="${i + 1}">` +
                `<span class="av-sr">${esc(rowSentence(q, r))}</span><span class="av-num av-pos" aria-hidden="true">${current ? '▶ ' : ''}${fmt(i)}</span>` +
                `<span class="av-num av-matched" aria-hidden="true">${fmt(r.matched)}</span><span class="av-num av-count" aria-hidden="true">${fmt(r.compares)}</span>` +
                `<span class="av-result" aria-hidden="true">${r.found ? 'found' : ''}</span><span class="av-cells" aria-hidden="true">${cells}</span></div>`;
        }
        ui.list.innerHTML = html;
        if (step === null) ui.list.removeAttribute('aria-activedescendant');
        else ui.list.setAttribute('aria-activedescendant', `${uid}-r${step}`);
    }

    function rowSentence(q, r) {
        const at = `Position ${fmt(r.position)}`;
        const so = `${plural(r.compares, 'comparison')} so far`;
        if (r.found) return `${at}: found, all ${plural(r.matched, 'byte')} matched; ${so}.`;
        const k = r.position + r.matched;
        const diff =
            k < q.text.length && r.matched < q.pattern.length
                ? `text ${byteWord(q.text[k])} against pattern ${byteWord(q.pattern[r.matched])}`
                : 'a byte';
        return `${at}: ${fmt(r.matched)} matched, then ${diff} differed; ${so}.`;
    }

    function describeStep(q) {
        const rows = q.rowCount;
        if (rows === 0) return '';
        if (step === null) {
            const failed = q.found ? rows - 1 : rows;
            return (
                `All ${plural(rows, 'alignment')}: ${fmt(failed)} failed` +
                (q.found ? `, then the pattern matched at ${fmt(q.offset)}.` : ', and none matched.')
            );
        }
        const r = q.row(step);
        const here = r.compares - (step > 0 ? q.row(step - 1).compares : 0);
        return `Alignment ${fmt(step + 1)} of ${fmt(rows)}. ${rowSentence(q, r)} This alignment made ${here === 1 ? 'one' : fmt(here)} of them.`;
    }

    // --- input -----------------------------------------------------------

    root.addEventListener('click', (e) => {
        const button = e.target.closest('button');
        if (button?.dataset.go) goTo(button.dataset.go);
        else if (button?.dataset.pan) pan(Number(button.dataset.pan) * Math.max(1, visibleCols - 4));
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

    const KEYS = {
        ArrowDown: 'next',
        ArrowUp: 'prev',
        Home: 'first',
        End: 'last',
        PageDown: 'pagedown',
        PageUp: 'pageup',
        Escape: 'all',
    };
    root.addEventListener('keydown', (e) => {
        if (e.altKey || e.ctrlKey || e.metaKey || !sel) return;
        if (e.target.closest('select, input, textarea')) return;
        if (KEYS[e.key] && sel.rowCount > 0) goTo(KEYS[e.key]);
        else if (e.key === 'ArrowLeft' || e.key === 'ArrowRight')
            pan((e.key === 'ArrowLeft' ? -1 : 1) * (e.shiftKey ? Math.max(1, visibleCols - 4) : 1));
        else return;
        e.preventDefault();
    });

    let wheelRows = 0;
    ui.list.addEventListener(
        'wheel',
        (e) => {
            if (!sel || sel.rowCount <= visibleRows) return;
            const px =
                e.deltaMode === 1
                    ? e.deltaY * rowPx()
                    : e.deltaMode === 2
                      ? e.deltaY * visibleRows * rowPx()
                      : e.deltaY;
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

    if (typeof ResizeObserver === 'function') {
        let width = 0;
        new ResizeObserver(() => {
            const w = root.getBoundingClientRect().width;
            if (w === width) return;
            width = w;
            metrics = null;
            if (!sel) return;
            // The columns that fit have changed: keep the step's bytes on screen.
            if (step !== null) {
                layout();
                follow();
            }
            render();
        }).observe(root);
    }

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
            sel = null;
            step = null;
            showProgress();
            render();
        },
    };
}
