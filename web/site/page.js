// SPDX-License-Identifier: MIT
// The page: a terminal, the run of the program behind it, the controls that
// stop and start the run, its status line, and the alignment view of what
// it wrote.
import { Terminal } from './xterm.mjs';
import { FitAddon } from './addon-fit.mjs';
import { createAlignmentView } from './alignment-view.js';
import { ProgramRun } from './program-run.js';

const stopButton = document.getElementById('stop');
const restartButton = document.getElementById('restart');
const statusLine = document.getElementById('status');
const view = createAlignmentView(document.getElementById('alignment'));

const terminal = new Terminal({
    convertEol: true,
    cursorBlink: true,
    scrollback: 5000,
    fontFamily: 'ui-monospace, "DejaVu Sans Mono", Menlo, Consolas, monospace',
    fontSize: 15,
    theme: { background: '#101418', foreground: '#e8e8e8', cursor: '#e8e8e8' },
});
const fit = new FitAddon();
terminal.loadAddon(fit);
terminal.open(document.getElementById('terminal'));
fit.fit();
new ResizeObserver(() => fit.fit()).observe(document.getElementById('terminal'));

function showState(state, sentence) {
    const over = state === 'ended' || state === 'stopped';
    document.body.dataset.state = state;
    stopButton.disabled = over;
    restartButton.hidden = !over;
    statusLine.textContent = sentence;
    if (over) restartButton.focus();
}

let run = null;

function start() {
    run?.dispose();
    view.reset();
    run = new ProgramRun({
        onState: showState,
        onOutput: (bytes, ended) => view.update(bytes, { ended }),
        onRestart: start,
    });
    terminal.loadAddon(run);
    terminal.focus();
}

stopButton.addEventListener('click', () => {
    run.stop('the Stop button');
    terminal.focus();
});
restartButton.addEventListener('click', start);

start();
