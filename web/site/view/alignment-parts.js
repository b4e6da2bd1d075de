// SPDX-License-Identifier: MIT
// The alignment view's fixed parts, as built once: the query picker and the
// sentences about the query, the stepping controls, the grid of cells, and
// the legend. Returns the root and the parts that the view fills in.
import { PACES } from './alignment-play.js';
import { el } from './dom.js';

const hiddenSr = { 'aria-hidden': 'true' };

function head(ui) {
    ui.progress = el('p', { class: 'av-progress', hidden: true });
    ui.select = el('select', { class: 'av-query', disabled: true });
    ui.status = el('p', { class: 'av-status' });
    // Offered once there is a query to choose.
    ui.picker = el('label', { class: 'av-picker', hidden: true }, 'Query ', ui.select);
    return [ui.progress, el('div', { class: 'av-head' }, ui.picker, ui.status)];
}

function steps(ui) {
    const button = (go, key, text, extra = {}) =>
        el('button', { type: 'button', 'data-go': go, 'aria-keyshortcuts': key, ...extra }, text);
    ui.allButton = button('all', 'Escape', 'All', { 'aria-pressed': 'true' });
    ui.goto = el('input', { type: 'range', min: 0, max: 0, value: 0, class: 'av-goto-range' });
    // Its word says what it does: Play, or Pause while playing.
    ui.playButton = el(
        'button',
        { type: 'button', class: 'av-play', 'data-play': true, 'aria-keyshortcuts': 'P' },
        'Play',
    );
    ui.pace = el(
        'select',
        { class: 'av-pace-select' },
        ...PACES.map(({ ms, label }) => el('option', { value: ms }, label)),
    );
    ui.steps = el(
        'div',
        { class: 'av-steps', role: 'group', 'aria-label': 'Step through the comparisons', hidden: true },
        button('first', 'Home', 'First'),
        button('prev', 'ArrowUp', 'Previous'),
        ui.playButton,
        button('next', 'ArrowDown', 'Next'),
        button('last', 'End', 'Last'),
        ui.allButton,
        button('prevrow', 'Shift+ArrowUp', 'Previous alignment'),
        button('nextrow', 'Shift+ArrowDown', 'Next alignment'),
        button('nextmatch', 'M', 'Next with a match', {
            title: 'The next alignment that matched at least one byte',
        }),
        el('label', { class: 'av-goto' }, 'Alignment ', ui.goto),
        el('label', { class: 'av-pace' }, 'Pace ', ui.pace),
    );
    return ui.steps;
}

function columnHeads(ui) {
    // Short words on a narrow screen, where the columns give way to the text.
    const head = (name, text, short) =>
        el(
            'span',
            { class: `av-num av-${name}` },
            el('span', { class: 'av-long' }, text),
            el('span', { class: 'av-short' }, short),
        );
    ui.ruler = el('span', { class: 'av-cells av-ruler' });
    ui.header = el(
        'div',
        { class: 'av-header', ...hiddenSr },
        head('pos', 'position', 'pos'),
        head('matched', 'matched', 'ok'),
        head('count', 'compares', 'cmp'),
        el('span', { class: 'av-result' }),
        ui.ruler,
    );
    return ui.header;
}

function pan(ui) {
    const arrow = (by, label, key, text) =>
        el('button', { type: 'button', 'data-pan': by, 'aria-label': label, 'aria-keyshortcuts': key }, text);
    ui.panRange = el('input', { type: 'range', min: 0, max: 0, value: 0, class: 'av-pan-range' });
    ui.pan = el(
        'div',
        { class: 'av-pan', role: 'group', 'aria-label': 'Bytes shown', hidden: true },
        arrow(-1, 'Earlier bytes', 'ArrowLeft', '◀'),
        el('label', { class: 'av-pan-label' }, 'First byte shown ', ui.panRange),
        arrow(1, 'Later bytes', 'ArrowRight', '▶'),
    );
    return ui.pan;
}

function grid(ui) {
    const textRow = (label, cells, extra = {}) =>
        el('div', { class: 'av-textrow', ...hiddenSr, ...extra }, el('span', { class: 'av-textlabel' }, label), cells);
    ui.textSays = el('p', { class: 'av-sr av-text-says' });
    ui.textCells = el('span', { class: 'av-cells av-text-cells' });
    ui.patCells = el('span', { class: 'av-cells av-pat-cells' });
    ui.patRow = textRow('pattern', ui.patCells, { class: 'av-textrow av-patrow', hidden: true });
    // The rows on screen, in a list that scrolls past all of them: the
    // spacer makes its scroll range, and the rows stay in view at its top.
    ui.rows = el('div', { class: 'av-rows' });
    ui.spacer = el('div', { class: 'av-spacer', ...hiddenSr });
    ui.list = el(
        'div',
        { class: 'av-list', role: 'listbox', tabindex: 0, 'aria-label': 'Alignments tried, in order' },
        ui.rows,
        ui.spacer,
    );
    ui.shownSays = el('p', { class: 'av-window' });
    // One cell, measured for the sizes of every cell and row.
    ui.probeCell = el('span', { class: 'av-cell' }, 'M');
    ui.probeRow = el('div', { class: 'av-row' }, el('span', { class: 'av-cells' }, ui.probeCell));
    ui.grid = el(
        'div',
        { class: 'av-grid', hidden: true },
        ui.textSays,
        columnHeads(ui),
        textRow('text', ui.textCells),
        ui.patRow,
        ui.list,
        ui.shownSays,
        pan(ui),
        el('div', { class: 'av-probe', ...hiddenSr }, ui.probeRow),
    );
    return ui.grid;
}

function legend(ui) {
    const sample = (mark, text) => el('span', { class: `av-cell ${mark}`, ...hiddenSr }, text);
    ui.legend = el(
        'p',
        { class: 'av-legend', hidden: true },
        sample('av-eq', 'a'),
        ' underlined: matched ',
        sample('av-ne', 'b'),
        ' boxed and striped: differed ',
        sample('av-plain', 'c'),
        ' plain: not compared ',
        sample('av-eq av-now', 'd'),
        ' ringed: the comparison shown ',
        sample('av-text-sample av-hex', 'C3'),
        ' two hex digits: a byte that is not printable ASCII',
    );
    ui.keys = el(
        'p',
        { class: 'av-keys', hidden: true },
        'Keys, once the rows have focus: ↑ and ↓ go one comparison back or on, Shift with ↑ and ↓ one ' +
            'alignment, M to the next alignment with a match; Home and End go to the first and last ' +
            'comparison, Page Up and Page Down move a screen of alignments, Escape shows all, ← and → move ' +
            'along the bytes, P or Space plays and pauses.',
    );
    return [ui.legend, ui.keys];
}

export function buildAlignmentParts() {
    const ui = {};
    ui.check = el('p', { class: 'av-check', hidden: true });
    ui.detail = el('p', { class: 'av-detail', 'aria-live': 'polite' });
    // What a screen reader is told while playing, when the detail line is not.
    ui.playSays = el('p', { class: 'av-sr', 'aria-live': 'polite' });
    const root = el(
        'div',
        { class: 'av' },
        ...head(ui),
        ui.check,
        steps(ui),
        ui.detail,
        ui.playSays,
        grid(ui),
        ...legend(ui),
    );
    return { root, ui };
}
