// SPDX-License-Identifier: MIT
// The learner's moves through the alignment view: its buttons, the rows,
// the picker and the sliders, the keys once the rows have focus, and the
// rows' own scrolling (a swipe, the wheel). Each is made with
// act(move, ...args), a move of alignment-state.js on `state`; rowPx() is a
// row's height.
import { choose, goTo, pan, panTo, scrollTo, setPace, togglePlay } from './alignment-state.js';

const KEYS = {
    ArrowDown: 'next',
    ArrowUp: 'prev',
    Home: 'first',
    End: 'last',
    PageDown: 'pagedown',
    PageUp: 'pageup',
    Escape: 'all',
};

export function listenToLearner(root, ui, { state, act, rowPx }) {
    const screenOfBytes = () => Math.max(1, state.shown.columns - 4);

    root.addEventListener('click', (e) => {
        const button = e.target.closest('button');
        if (button?.dataset.go) act(goTo, button.dataset.go);
        else if (button?.dataset.play !== undefined) act(togglePlay);
        else if (button?.dataset.pan) act(pan, Number(button.dataset.pan) * screenOfBytes());
        const row = e.target.closest('.av-row[data-row]');
        if (row) act(goTo, Number(row.dataset.row));
    });
    ui.select.addEventListener('change', () => act(choose, Number(ui.select.value)));
    ui.goto.addEventListener('input', () => act(goTo, Number(ui.goto.value)));
    ui.panRange.addEventListener('input', () => act(panTo, Number(ui.panRange.value)));
    ui.pace.addEventListener('change', () => act(setPace, Number(ui.pace.value)));
    root.addEventListener('keydown', (e) => {
        const move = keyMove(e, ui, state.shown, screenOfBytes);
        if (!move) return;
        e.preventDefault();
        if (move.length > 0) act(...move);
    });

    // The rows on screen follow the list's scrolling, but where the view
    // itself scrolled it: the rows are there already.
    ui.list.addEventListener(
        'scroll',
        () => {
            const { shown } = state;
            if (!shown.query || ui.list.scrollTop === state.listScrolledTo) return;
            act(scrollTo, shown.topAt(ui.list.scrollTop, rowPx()));
        },
        { passive: true },
    );
}

// The move a key makes, as [move, ...args]; [] for a key that moves
// nothing but is the view's; null for one that is not.
function keyMove(e, ui, shown, screenOfBytes) {
    if (e.altKey || e.ctrlKey || e.metaKey || !shown.query) return null;
    if (e.target.closest('select, input, textarea')) return null;
    const steps = shown.query.rowCount > 0;
    // Space plays in the rows; on a button it presses the button. A key
    // held down toggles once.
    const play = e.key === 'p' || e.key === 'P' || (e.key === ' ' && e.target === ui.list);
    if (steps && e.shiftKey && (e.key === 'ArrowDown' || e.key === 'ArrowUp'))
        return [goTo, e.key === 'ArrowDown' ? 'nextrow' : 'prevrow'];
    if (steps && (e.key === 'm' || e.key === 'M')) return [goTo, 'nextmatch'];
    if (KEYS[e.key] && steps) return [goTo, KEYS[e.key]];
    if (play && steps) return e.repeat ? [] : [togglePlay];
    if (e.key === 'ArrowLeft' || e.key === 'ArrowRight')
        return [pan, (e.key === 'ArrowLeft' ? -1 : 1) * (e.shiftKey ? screenOfBytes() : 1)];
    return null;
}
