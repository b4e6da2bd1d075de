// SPDX-License-Identifier: MIT
// The learner's moves through the alignment view: its buttons, the rows,
// the picker and the sliders, the keys once the rows have focus, and the
// wheel over the rows. `view` does them:
//   choose(index)    shows query index
//   goTo(move)       steps (see AlignmentWindow.stepAfter)
//   pan(by)          moves along the bytes; panTo(left) to a byte
//   scroll(rows)     moves the rows on screen; false at an end
//   togglePlay()     plays the query's alignments, or pauses
//   setPace(ms)      the time a step while playing
//   window           the AlignmentWindow shown; rowPx() a row's height
const KEYS = {
    ArrowDown: 'next',
    ArrowUp: 'prev',
    Home: 'first',
    End: 'last',
    PageDown: 'pagedown',
    PageUp: 'pageup',
    Escape: 'all',
};

export function listenToLearner(root, ui, view) {
    const win = view.window;
    const screenOfBytes = () => Math.max(1, win.columns - 4);

    root.addEventListener('click', (e) => {
        const button = e.target.closest('button');
        if (button?.dataset.go) view.goTo(button.dataset.go);
        else if (button?.dataset.play !== undefined) view.togglePlay();
        else if (button?.dataset.pan) view.pan(Number(button.dataset.pan) * screenOfBytes());
        const row = e.target.closest('.av-row[data-row]');
        if (row) view.goTo(Number(row.dataset.row));
    });
    ui.select.addEventListener('change', () => view.choose(Number(ui.select.value)));
    ui.goto.addEventListener('input', () => view.goTo(Number(ui.goto.value)));
    ui.panRange.addEventListener('input', () => view.panTo(Number(ui.panRange.value)));
    ui.pace.addEventListener('change', () => view.setPace(Number(ui.pace.value)));

    root.addEventListener('keydown', (e) => {
        if (e.altKey || e.ctrlKey || e.metaKey || !win.query) return;
        if (e.target.closest('select, input, textarea')) return;
        const steps = win.query.rowCount > 0;
        // Space plays in the rows; on a button it presses the button. A key
        // held down toggles once.
        const play = e.key === 'p' || e.key === 'P' || (e.key === ' ' && e.target === ui.list);
        if (KEYS[e.key] && steps) view.goTo(KEYS[e.key]);
        else if (play && steps) {
            if (!e.repeat) view.togglePlay();
        } else if (e.key === 'ArrowLeft' || e.key === 'ArrowRight')
            view.pan((e.key === 'ArrowLeft' ? -1 : 1) * (e.shiftKey ? screenOfBytes() : 1));
        else return;
        e.preventDefault();
    });

    // The wheel moves whole rows, and lets the page scroll at either end.
    let wheelRows = 0;
    ui.list.addEventListener(
        'wheel',
        (e) => {
            if (!win.query || win.query.rowCount <= win.rows) return;
            const row = view.rowPx();
            const px = e.deltaMode === 1 ? e.deltaY * row : e.deltaMode === 2 ? e.deltaY * win.rows * row : e.deltaY;
            wheelRows += px / row;
            const by = Math.trunc(wheelRows);
            if (by === 0) {
                e.preventDefault();
                return;
            }
            wheelRows -= by;
            if (view.scroll(by)) e.preventDefault();
        },
        { passive: false },
    );
}
