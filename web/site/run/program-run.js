// SPDX-License-Identifier: MIT
// One run of the program, in a worker, behind a terminal. It attaches to the
// terminal as xterm's addons do: activate(terminal) starts the program,
// dispose() stops it and lets the terminal go. The terminal shows what the
// program writes and edits the learner's lines; every byte of the run is
// kept for the alignment view and for saving. What the program writes to
// standard error is shown apart, and said in the status line at the end.
//
// The run tells its owner:
//   onState(state, sentence): 'starting', 'running', 'waiting' (for input),
//     'ended' or 'stopped', with a sentence for the status line (which,
//     after more output than a screen reader hears, says how much, and
//     while a long paste is echoed, how much of it is on screen);
//   onOutput(bytes, ended, inputEnded): every byte written to standard
//     output so far (a view that stays valid), whether the run is over,
//     and whether the input was ended (once the run is over: whether it
//     ended as its input ran out, its last query made on the preset words);
//     told once a frame at most while the program writes, and at once
//     when it waits or ends;
//   onRestart(): Enter was pressed after the run ended.
import { formatCount } from '../bytes.js';
import { createDecoder, visible } from '../terminal/display.js';
import { createLineDiscipline } from '../terminal/line-discipline.js';
import { createScreen, readOut } from '../terminal/screen.js';
import { createRingMemory, createRingWriter } from './input-ring.js';

// What the status line adds once the program has written, since the last
// input, more lines than the terminal reads out to a screen reader.
function linesNote(lines) {
    if (lines < readOut) return '';
    return ` It wrote ${formatCount(lines)} lines: the latest are in the terminal, and Save transcript has them all.`;
}

// A paste is given to the line editing a slice of this many characters at
// a time, and the status line says when the echo of each is on screen.
const pasteSlice = 1000000;
const encoder = new TextEncoder();
const megabytes = (bytes) => (bytes / 1e6).toFixed(1);

// The text cut into slices of `size` characters, no surrogate pair cut.
export function slices(text, size = pasteSlice) {
    const parts = [];
    for (let from = 0; from < text.length;) {
        let to = Math.min(from + size, text.length);
        const code = text.charCodeAt(to - 1);
        if (code >= 0xd800 && code <= 0xdbff && to < text.length) to++;
        parts.push(text.slice(from, to));
        from = to;
    }
    return parts;
}

export class ProgramRun {
    constructor({ onState, onOutput, onRestart }) {
        this.onState = onState;
        this.onOutput = onOutput;
        this.onRestart = onRestart;
        this.state = 'starting';
        this.worker = null;
        this.output = new Uint8Array(1 << 16);
        this.length = 0;
        this.decode = createDecoder();
        this.decodeErrors = createDecoder();
        this.errors = '';
        this.inputEnded = false;
        this.lines = 0; // line feeds written since the last input
        // Standard input to the worker: through a ring in shared memory,
        // or by message; given counts what the worker may tell taken.
        this.ring = null;
        this.leaving = null; // the listener for the page's hiding
        this.given = 0; // input and end messages sent to the worker
        this.sentence = ''; // the status line's sentence for the state
        // The paste being echoed: its bytes, and those on screen so far.
        this.paste = null;
        // The frame that will tell the owner of the output come since it
        // was last told: a message of the worker's comes every few ms in a
        // long trace, and the alignment view draws each time it is told.
        this.outputFrame = null;
    }

    // Every byte that the program has written to standard output.
    get transcript() {
        return this.output.subarray(0, this.length);
    }

    // Keys from outside the terminal (the page's buttons), as if typed.
    type(data) {
        if (this.worker) this.input(data);
    }

    // What is typed or pasted, for the line editing. The program has a
    // line as soon as it is given, and a long paste's echo takes the
    // terminal a second a megabyte or so: the status line follows it.
    input(data) {
        if (data.length <= pasteSlice) {
            this.discipline.input(data);
            return;
        }
        const parts = slices(data).map((slice) => ({ slice, bytes: encoder.encode(slice).length }));
        const paste = { total: parts.reduce((sum, part) => sum + part.bytes, 0), shown: 0 };
        this.paste = paste;
        this.tell();
        for (const { slice, bytes } of parts) {
            this.discipline.input(slice);
            this.screen.atCursor(() => {
                paste.shown += bytes;
                if (this.paste !== paste) return '';
                if (paste.shown >= paste.total) this.paste = null;
                this.tell();
                return '';
            });
        }
    }

    activate(terminal) {
        terminal.reset();
        this.screen = createScreen(terminal);
        this.discipline = createLineDiscipline({
            screen: this.screen,
            send: (bytes) => this.give({ type: 'input', bytes }, [bytes.buffer]),
            end: () => {
                this.inputEnded = true;
                this.give({ type: 'end' }, []);
            },
            interrupt: () => this.stop('Ctrl-C'),
        });
        this.typing = terminal.onData((data) => {
            if (this.worker) this.input(data);
            else if (data === '\r') this.onRestart();
        });
        this.setState('starting', 'Starting the program…');
        // The page's query parameter build=asyncify goes on to the worker,
        // which then runs that build of the program (see worker.js); with
        // build=jspi, or where the page cannot share memory, input goes by
        // message and the program's reads suspend it. (An engine may isolate
        // the page and still have no shared memory: WebKitGTK, say.)
        const script = new URL('./worker.js', import.meta.url);
        const build = new URLSearchParams(location.search).get('build');
        if (build) script.searchParams.set('build', build);
        this.worker = new Worker(script, { type: 'module' });
        this.worker.onmessage = (event) => this.receive(event.data);
        const shared =
            globalThis.crossOriginIsolated === true &&
            typeof SharedArrayBuffer === 'function' &&
            build !== 'asyncify' &&
            build !== 'jspi';
        const memory = shared ? createRingMemory() : null;
        if (memory) this.ring = createRingWriter(memory);
        this.worker.postMessage({ type: 'start', ring: memory });
        // A page left lets a program that reads through shared memory go:
        // WebKit says that a page it closes may come back (persisted), and
        // keeps it while the program waits. Should the page come back, the
        // run is over, as after Stop.
        this.leaving = () => {
            if (this.ring) this.stop('leaving the page');
        };
        globalThis.addEventListener?.('pagehide', this.leaving);
        this.worker.onerror = (event) => {
            event.preventDefault();
            const why = event.message || 'the worker failed to load';
            this.finish('ended', `The program could not run: ${why}`, 'the program could not run.');
        };
    }

    // Ends the program at once; `how` says what stopped it.
    stop(how) {
        if (this.worker) this.finish('stopped', `Stopped by ${how}. The program did not finish.`, `stopped by ${how}.`);
    }

    dispose() {
        if (this.outputFrame !== null) cancelAnimationFrame(this.outputFrame);
        this.outputFrame = null;
        globalThis.removeEventListener?.('pagehide', this.leaving);
        this.ring?.stop();
        this.worker?.terminate();
        this.worker = null;
        this.typing?.dispose();
        this.screen?.dispose();
    }

    setState(state, sentence) {
        this.state = state;
        this.sentence = sentence;
        this.tell();
    }

    // The state to the owner, with the sentence of the paste being echoed
    // in place of the state's own.
    tell() {
        const paste = this.paste;
        if (!paste) this.onState(this.state, this.sentence);
        else this.onState(this.state, `Echoing the paste: ${megabytes(paste.shown)} of ${megabytes(paste.total)} MB.`);
    }

    // Input given to a program that waits sets it running again.
    give(message, transfer) {
        if (!this.worker) return;
        if (!this.ring) {
            this.worker.postMessage(message, transfer);
            this.given++;
        } else if (message.type === 'input') this.ring.give(message.bytes);
        else this.ring.end();
        this.lines = 0;
        if (this.state === 'waiting') this.setState('running', 'Running.');
    }

    receive(message) {
        if (message.type === 'output') {
            this.keep(message.bytes);
            const bytes = message.bytes;
            for (let at = bytes.indexOf(10); at >= 0; at = bytes.indexOf(10, at + 1)) this.lines++;
            this.screen.write(visible(this.decode(message.bytes)));
            this.outputFrame ??= requestAnimationFrame(() => this.tellOutput());
            if (this.state !== 'running') this.setState('running', 'Running.');
        } else if (message.type === 'error-output') {
            const text = this.decodeErrors(message.bytes);
            const first = this.errors === '';
            this.errors += text;
            const label = first ? '\r\n\x1b[1m[standard error]\x1b[22m ' : '';
            this.screen.write(`\x1b[31m${label}${visible(text)}\x1b[39m`);
        } else if (message.type === 'waiting') {
            // A wait from before the worker had the last input given (the
            // lines of a paste come a message each) is over already.
            if (message.taken < (this.ring ? this.ring.given : this.given)) return;
            this.tellOutput();
            this.screen.drawNow();
            this.setState('waiting', 'Waiting for input.' + linesNote(this.lines));
        } else if (message.type === 'room') {
            this.ring?.room();
        } else if (message.type === 'exit') {
            const status = `exit status ${message.status}`;
            const why = this.errors.trim();
            this.finish('ended', `The program ended with ${status}${why ? `: ${why}` : '.'}`, `${status}.`);
        } else if (message.type === 'error') {
            this.finish('ended', `The program failed: ${message.message}`, 'the program failed.');
        }
    }

    // The owner told of the output so far, if a frame is to tell it.
    tellOutput() {
        if (this.outputFrame === null) return;
        cancelAnimationFrame(this.outputFrame);
        this.outputFrame = null;
        this.onOutput(this.transcript, false, this.inputEnded);
    }

    keep(bytes) {
        if (this.length + bytes.length > this.output.length) {
            let size = this.output.length;
            while (size < this.length + bytes.length) size *= 2;
            const grown = new Uint8Array(size);
            grown.set(this.output.subarray(0, this.length));
            this.output = grown;
        }
        this.output.set(bytes, this.length);
        this.length += bytes.length;
    }

    finish(state, sentence, note) {
        this.ring?.stop();
        this.worker.terminate();
        this.worker = null;
        this.paste = null;
        if (this.outputFrame !== null) cancelAnimationFrame(this.outputFrame);
        this.outputFrame = null;
        this.screen.drawNow();
        this.onOutput(this.transcript, true, this.inputEnded && state === 'ended');
        this.screen.write(`\r\n\x1b[2m[${note} Press Enter to start again.]\x1b[22m\r\n`);
        this.setState(state, sentence + linesNote(this.lines));
    }
}
