// SPDX-License-Identifier: MIT
// Runs the program in a worker, so that a long search never holds up the
// page. The page sends the learner's input; the worker sends back every byte
// that the program writes, and its exit status.
//
// From the page:  {type: 'input', bytes}   bytes for standard input
//                 {type: 'end'}            the end of input (Ctrl-D)
// To the page:    {type: 'output', bytes}  bytes written to standard output
//                 {type: 'error-output', bytes}  ... and to standard error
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

// Standard output comes gathered (see stdio.js): each batch is one message.
function writeOutput(fd, bytes) {
    const copy = bytes.slice();
    self.postMessage({ type: fd === 1 ? 'output' : 'error-output', bytes: copy }, [copy.buffer]);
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
    self.postMessage({ type: 'waiting' });
    return new Promise((resolve) => {
        wake = () => resolve(take(max));
    });
}

let program = null;
try {
    program = await createProgram({ noInitialRun: true, writeOutput, readInput });
    const status = await program.ccall('main', 'number', [], [], { async: true });
    program._fflush(0);
    program.flushOutput();
    self.postMessage({ type: 'exit', status });
} catch (error) {
    // What the program wrote before it died is shown.
    program?.flushOutput();
    self.postMessage({ type: 'error', message: String(error && error.message ? error.message : error) });
}
