// SPDX-License-Identifier: MIT
// The page: the program, run in a worker, behind a terminal. The terminal
// shows what the program writes and edits the learner's lines; the page
// keeps every byte of the run for the alignment view, and shows the exit
// status when the program ends.
import { Terminal } from './xterm.mjs';
import { FitAddon } from './addon-fit.mjs';
import { createAlignmentView } from './alignment-view.js';
import { createDecoder, visible } from './display.js';
import { createLineDiscipline } from './line-discipline.js';
import { createScreen } from './screen.js';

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

// A new run starts a new screen.
let screen = null;
const show = (text) => screen.write(text);

function newScreen() {
    screen?.dispose();
    terminal.reset();
    screen = createScreen(terminal);
}

// The run: its worker, every byte it wrote, and its state: 'starting',
// 'running', 'waiting' (for input), 'ended' or 'stopped'.
let worker = null;
let output = new Uint8Array(1 << 16);
let outputLength = 0;
let decode = createDecoder();
let state = 'ended';
let exitStatus = null;
let viewTimer = null;
let viewShown = 0;

// When the program first waited for input, in ms since the page's start.
let firstPromptAt = null;

function setState(next, text) {
    if (next === 'waiting' && firstPromptAt === null) firstPromptAt = performance.now();
    state = next;
    document.body.dataset.state = next;
    stopButton.disabled = !(next === 'running' || next === 'waiting' || next === 'starting');
    restartButton.hidden = !(next === 'ended' || next === 'stopped');
    if (text !== undefined) statusLine.textContent = text;
}

// The alignment view gets the whole output so far, ten times a second at
// most, and once more at the end.
function updateView(ended) {
    if (viewTimer !== null && !ended) return;
    const deliver = () => {
        viewTimer = null;
        if (outputLength === viewShown && !ended) return;
        viewShown = outputLength;
        view.update(output.subarray(0, outputLength), { ended });
    };
    if (ended) {
        clearTimeout(viewTimer);
        deliver();
    } else {
        viewTimer = setTimeout(deliver, 100);
    }
}

function keep(bytes) {
    if (outputLength + bytes.length > output.length) {
        let size = output.length;
        while (size < outputLength + bytes.length) size *= 2;
        const grown = new Uint8Array(size);
        grown.set(output.subarray(0, outputLength));
        output = grown;
    }
    output.set(bytes, outputLength);
    outputLength += bytes.length;
}

// Input given to a program that waits sets it running again.
function give(message, transfer) {
    if (!worker) return;
    worker.postMessage(message, transfer);
    if (state === 'waiting') setState('running', 'Running.');
}

let discipline = null;
const lineDiscipline = () =>
    createLineDiscipline({
        screen,
        send: (bytes) => give({ type: 'input', bytes }, [bytes.buffer]),
        end: () => give({ type: 'end' }, []),
        interrupt: () => stop('Ctrl-C'),
    });

terminal.onData((data) => {
    if (state === 'ended' || state === 'stopped') {
        if (data === '\r') start();
        return;
    }
    discipline.input(data);
});

function finish(next, message, note) {
    worker.terminate();
    worker = null;
    updateView(true);
    show('\r\n\x1b[2m[' + note + ' Press Enter to start again.]\x1b[22m\r\n');
    setState(next, message);
    restartButton.focus();
}

function stop(how) {
    if (!worker) return;
    finish('stopped', `Stopped by ${how}. The program did not finish.`, `stopped by ${how}.`);
}

function start() {
    newScreen();
    discipline = lineDiscipline();
    view.reset();
    output = new Uint8Array(1 << 16);
    outputLength = 0;
    viewShown = 0;
    decode = createDecoder();
    exitStatus = null;
    setState('starting', 'Starting the program…');
    worker = new Worker(new URL('./worker.js', import.meta.url), { type: 'module' });
    worker.onmessage = (event) => {
        const message = event.data;
        if (message.type === 'output') {
            keep(message.bytes);
            const text = decode(message.bytes);
            show(visible(text));
            updateView(false);
            if (state !== 'running') setState('running', 'Running.');
        } else if (message.type === 'waiting') {
            setState('waiting', 'Waiting for input.');
        } else if (message.type === 'exit') {
            exitStatus = message.status;
            finish('ended', `The program ended with exit status ${message.status}.`, `exit status ${message.status}.`);
        } else if (message.type === 'error') {
            finish('ended', `The program failed: ${message.message}`, 'the program failed.');
        }
    };
    worker.onerror = (event) => {
        event.preventDefault();
        finish(
            'ended',
            `The program could not run: ${event.message || 'the worker failed to load'}`,
            'the program could not run.',
        );
    };
    terminal.focus();
}

stopButton.addEventListener('click', () => {
    stop('the Stop button');
    terminal.focus();
});
restartButton.addEventListener('click', start);

// For scripts and tests: the bytes of the current run, its state and its
// exit status, when the first prompt came, and what the terminal shows.
window.bruteSearch = {
    output: () => output.slice(0, outputLength),
    get state() {
        return state;
    },
    get exitStatus() {
        return exitStatus;
    },
    get firstPromptAt() {
        return firstPromptAt;
    },
    screen() {
        const buffer = terminal.buffer.active;
        const lines = [];
        for (let y = 0; y < buffer.length; y++) lines.push(buffer.getLine(y).translateToString(true));
        while (lines.length > 0 && lines[lines.length - 1] === '') lines.pop();
        return lines.join('\n');
    },
    terminal,
};

start();
