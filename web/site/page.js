// SPDX-License-Identifier: MIT
// The page: a terminal, the run of the program behind it, the controls that
// stop and start the run, end its input and save its transcript, its status
// line, and the alignment view of what it wrote; the queries of a link and
// of the examples, typed into the run; and where the view stands under the
// terminal, the controls that bring the one or the other into sight.
import { Terminal } from './xterm.mjs';
import { FitAddon } from './addon-fit.mjs';
import { createAlignmentView } from './view/alignment-view.js';
import { ProgramRun } from './run/program-run.js';
import { queryTyping } from './links/query-link.js';
import { promptAtEnd } from './view/transcript.js';
import { attachCopyLink, attachExamples, queryFromAddress } from './links/query-link-page.js';
import { InsertedText } from './terminal/terminal-inserted.js';
import { takeTerminalKeys } from './terminal/terminal-keys.js';
import { TouchScroll } from './terminal/terminal-touch.js';

const byId = (id) => document.getElementById(id);
const session = byId('session');
const box = byId('terminal');
const stopButton = byId('stop');
const restartButton = byId('restart');
const restartNote = byId('restart-note');
const endButton = byId('end-input');
const literalButton = byId('literal');
const saveButton = byId('save');
const statusLine = byId('status');
const exampleNote = byId('example-note');
const seeButton = byId('see-view');
const viewNav = byId('view-nav');
const viewRoot = byId('alignment');
const view = createAlignmentView(viewRoot);
// The query being typed into the run, as its words are asked for: the
// link's, then an example's (see queryTyping).
let typing = queryFromAddress(byId('link-note'));
// A link's query is shown in the view once answered, where the view is not
// beside the terminal.
let showAnswer = typing !== null;
// Below this width the view stands under the terminal (page.css).
const narrow = matchMedia('(max-width: 69.99rem)');

const terminal = new Terminal({
    convertEol: true,
    cursorBlink: true,
    scrollback: 5000,
    // Prompts and output lines in the accessibility tree, and read out.
    screenReaderMode: true,
    fontFamily: 'ui-monospace, "DejaVu Sans Mono", Menlo, Consolas, monospace',
    fontSize: 15, // and smaller on a narrow screen: see fitTerminal
    theme: { background: '#101418', foreground: '#e8e8e8', cursor: '#e8e8e8' },
});
const fit = new FitAddon();
terminal.loadAddon(fit);
terminal.open(box);
// A swipe on a touch screen scrolls the scrollback.
terminal.loadAddon(new TouchScroll());
// A phone keyboard's suggestions, swipe typing and dictation, typed too.
terminal.loadAddon(new InsertedText());
terminal.textarea.setAttribute('aria-describedby', 'keys');

let run = null;

takeTerminalKeys(terminal, {
    type: (data) => run?.type(data),
    onLeaving: (armed) => (byId('leaving').hidden = !armed),
});

// The line being typed stays on screen, on a phone's short screen too: as
// the learner types, with Stop and the keys under it; as the terminal takes
// the focus, the typed line alone (the terminal's text area stands at its
// cursor). The page opens at its top all the same, its heading and the
// examples on screen: the terminal's first focus is left where it is.
let opened = false;
terminal.onData(() => session.scrollIntoView({ block: 'nearest' }));
terminal.textarea.addEventListener('focus', () => {
    if (opened) terminal.textarea.scrollIntoView({ block: 'nearest' });
});

// Ctrl-Enter, anywhere outside the terminal, comes back to it.
document.addEventListener('keydown', (event) => {
    if (event.key !== 'Enter' || !event.ctrlKey || event.altKey || event.metaKey) return;
    if (event.target === terminal.textarea) return;
    event.preventDefault();
    terminal.focus();
});

function showState(state, sentence) {
    const over = state === 'ended' || state === 'stopped';
    document.body.dataset.state = state;
    stopButton.disabled = over;
    endButton.disabled = over || state === 'starting';
    literalButton.disabled = endButton.disabled;
    saveButton.disabled = state === 'starting';
    restartButton.hidden = !over;
    restartNote.hidden = !over;
    // The same sentence again (a long paste's echo told again with a new
    // state) is not read out again.
    if (statusLine.textContent !== sentence) statusLine.textContent = sentence;
    if (over) restartButton.focus();
}

// The query being typed goes on as the program asks for its next word.
function typeQuery(state) {
    if (!typing) return;
    const said = typing.step(state, (keys) => run.type(keys), promptAtEnd(run.transcript));
    exampleNote.hidden = said !== 'begun';
    if (said === 'begun')
        exampleNote.textContent =
            'The program waits for the text of the query begun: once it has it, the example follows.';
    if (said === 'typed') typing = null;
}

function start() {
    run?.dispose();
    view.reset();
    // A query half typed into the last run is typed whole into this one.
    typing = typing?.again() ?? null;
    run = new ProgramRun({
        onState: (state, sentence) => {
            showState(state, sentence);
            typeQuery(state);
        },
        onOutput: (bytes, ended, inputEnded) => view.update(bytes, { ended, inputEnded }),
        onRestart: start,
    });
    terminal.loadAddon(run);
    terminal.focus();
    opened = true;
}

// The view shows another query (a new one's answer, or one chosen), or none.
// Where the view is under the terminal, a control beside the terminal
// brings it into sight, in sight itself while the learner types, and the
// view has one back; a link's query is shown at once.
viewRoot.addEventListener('queryshown', (event) => {
    seeButton.hidden = viewNav.hidden = !event.detail;
    if (!event.detail || !narrow.matches) return;
    if (showAnswer) showView();
    else if (document.activeElement === terminal.textarea) seeButton.scrollIntoView({ block: 'nearest' });
    showAnswer = false;
});

function showView() {
    viewNav.scrollIntoView({ block: 'start' });
    viewRoot.focus({ preventScroll: true });
}
seeButton.addEventListener('click', showView);
byId('to-terminal').addEventListener('click', () => {
    session.scrollIntoView({ block: 'start' });
    terminal.focus();
});

// An example's query, typed into the running program, or into a new run
// when it has ended.
attachExamples(byId('examples'), (words) => {
    typing = queryTyping(words, { clear: true });
    showAnswer = false;
    session.scrollIntoView({ block: 'nearest' });
    if (run.state === 'ended' || run.state === 'stopped') start();
    else {
        terminal.focus();
        typeQuery(run.state);
    }
});

// The on-screen keys, for keyboards without Ctrl.
for (const [button, key] of [
    [endButton, '\x04'],
    [literalButton, '\x16'],
]) {
    button.addEventListener('click', () => {
        run.type(key);
        terminal.focus();
    });
}
stopButton.addEventListener('click', () => {
    run.stop('the Stop button');
    terminal.focus();
});
restartButton.addEventListener('click', start);
attachCopyLink({
    button: byId('copy-link'),
    box: byId('share'),
    fieldRow: byId('share-row'),
    field: byId('share-link'),
    said: byId('share-said'),
    viewRoot: byId('alignment'),
    query: () => view.query,
});

// The transcript as a file: the bytes of standard output, as they are.
saveButton.addEventListener('click', () => {
    const url = URL.createObjectURL(new Blob([run.transcript], { type: 'application/octet-stream' }));
    const link = Object.assign(document.createElement('a'), { href: url, download: 'brute-search-transcript.txt' });
    link.click();
    setTimeout(() => URL.revokeObjectURL(url), 60000);
});

// The terminal's font: 15 px, or on a narrow screen as much smaller as puts
// COLUMNS on a row (the program's 36-byte prompts and a word of a few bytes
// on one, its 42-byte banner whole), but not below 11 px, to stay readable.
const FONT = { most: 15, least: 11, step: 0.5 };
const COLUMNS = 44;
let fittedWidth = null;
function fitTerminal() {
    // Until the terminal has measured its font, it proposes no size.
    if (box.clientWidth !== fittedWidth && fit.proposeDimensions()) {
        fittedWidth = box.clientWidth;
        let size = FONT.most;
        terminal.options.fontSize = size;
        while (size > FONT.least && fit.proposeDimensions().cols < COLUMNS)
            terminal.options.fontSize = size -= FONT.step;
    }
    fit.fit();
}

// The program starts once the terminal has its final size, so that no
// prompt is wrapped again under the cursor.
async function settle() {
    await document.fonts?.ready;
    const frame = () => new Promise((resolve) => requestAnimationFrame(resolve));
    let size = '';
    for (let tries = 0; tries < 10; tries++) {
        fitTerminal();
        const now = `${terminal.cols}x${terminal.rows}`;
        if (now === size) break;
        size = now;
        await frame();
    }
    new ResizeObserver(fitTerminal).observe(box);
}

await settle();
start();
