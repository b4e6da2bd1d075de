// SPDX-License-Identifier: MIT
// Runs the program in a worker, so that a long search never holds up the
// page. The page sends the learner's input; the worker sends back every byte
// that the program writes, and its exit status.
//
// From the page:  {type: 'input', bytes}   bytes for standard input
//                 {type: 'end'}            the end of input (Ctrl-D)
// To the page:    {type: 'output', bytes}  bytes written to standard output
//                 {type: 'waiting'}        the program waits for input
//                 {type: 'exit', status}   main returned status
//                 {type: 'error', message} the program could not run, or
//                                          died (out of memory, say)
import createProgram from './brute-search.js';

// Standard input: chunks of bytes, and null for each end of input.
const input = [];
let wake = null;

self.onmessage = (event) => {
    const message = event.data;
    if (message.type === 'input') input.push(message.bytes);
    else if (message.type === 'end') input.push(null);
    if (wake) {
        const resume = wake;
        wake = null;
        resume();
    }
};

// Standard output is gathered and sent some 60 times a second while the
// program runs, and whenever it waits or ends: a message per line would
// swamp the page during a long trace.
let pending = new Uint8Array(1 << 16);
let pendingLength = 0;
let lastSent = performance.now();

function send() {
    if (pendingLength > 0) {
        const bytes = pending.slice(0, pendingLength);
        self.postMessage({ type: 'output', bytes }, [bytes.buffer]);
        pendingLength = 0;
    }
    lastSent = performance.now();
}

function gather(bytes) {
    if (pendingLength + bytes.length > pending.length) {
        const grown = new Uint8Array(Math.max(2 * pending.length, pendingLength + bytes.length));
        grown.set(pending.subarray(0, pendingLength));
        pending = grown;
    }
    pending.set(bytes, pendingLength);
    pendingLength += bytes.length;
}

function writeOutput(fd, chunks) {
    if (fd !== 1) return 0; // the program writes nothing else
    for (const bytes of chunks) gather(bytes);
    if (pendingLength >= 1 << 20 || performance.now() - lastSent >= 16) send();
    return 0;
}

function take(max) {
    const head = input[0];
    if (head === null) {
        input.shift();
        return new Uint8Array(0);
    }
    if (head.length <= max) {
        input.shift();
        return head;
    }
    input[0] = head.subarray(max);
    return head.subarray(0, max);
}

function readInput(max) {
    if (input.length > 0) return take(max);
    send();
    self.postMessage({ type: 'waiting' });
    return new Promise((resolve) => {
        wake = () => resolve(take(max));
    });
}

try {
    const program = await createProgram({ noInitialRun: true, writeOutput, readInput });
    const status = await program.ccall('main', 'number', [], [], { async: true });
    program._fflush(0);
    send();
    self.postMessage({ type: 'exit', status });
} catch (error) {
    send();
    self.postMessage({ type: 'error', message: String(error && error.message ? error.message : error) });
}
